#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What the engine must know of the program it runs, handed over by the program at start:
// names for its messages and folders, and the names of its object and sorting layers.
struct Identity {
    std::string programName = "program";     // prefix of error lines, the usage text
    std::string dataFolderName = "program";  // the per-user data folder, <prefix>/share/<name>
    std::string homeVariable;                // environment variable naming the data root, if any
    std::vector<std::pair<std::string, int>> layers{{"Default", 0}, {"UI", 5}};
    std::vector<std::string> sortingLayers{"Default"};  // back to front
    std::string defaultSortingLayer = "Default";

    // The current context's identity.
    static Identity& current();
};

}  // namespace engine
