// The short versions of the soak and the monkey, on this build's binary (with the sanitizers
// when the tests are built with them). The long ones are scripts/soak and scripts/monkey.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "reliability/RunChecks.hpp"

namespace {
namespace fs = std::filesystem;

std::string linesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) found += line + "\n";
    return found;
}

test::ProgramRun runScript(const std::string& name, const std::vector<std::string>& args, double limit) {
    std::vector<std::string> command{(fs::path(FW_SOURCE_DIR) / "scripts" / name).string()};
    command.insert(command.end(), args.begin(), args.end());
    return test::runCommand(command, {std::string("FW_RELIABILITY_BINARY=") + FW_BINARY}, FW_SOURCE_DIR,
                            limit);
}

TEST(Soak, HalfAnHourOfAutopilotGamesEndsCleanlyWithBoundedObjectsAndSoundsAndAValidSave) {
    const auto r = runScript("soak", {"0.5", "7"}, 280);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nsoak: OK\n"), std::string::npos) << r.out;
    std::cout << linesStartingWith(r.out, "soak: ");
}

TEST(Monkey, TwoThousandRandomEventsNeverCrashOrStickAndLogNoError) {
    const auto r = runScript("monkey", {"2000", "11"}, 280);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nmonkey: OK\n"), std::string::npos) << r.out;
    std::cout << linesStartingWith(r.out, "monkey: ");
}

}  // namespace
