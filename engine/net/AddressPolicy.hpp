#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.hpp"
#include "engine/net/HttpOptions.hpp"

namespace engine {

// An address with the options it may be fetched with.
struct CheckedAddress {
    std::string url;
    HttpOptions options;
};

// Which addresses the game may fetch, from the settings bucketUrl, allowHttp, caFile and
// resolveHosts. Remote data may name https addresses, or addresses of the bucket's own scheme
// and host (plain http only when allowHttp is true; file:// only inside a bucket folder).
// file:// is otherwise reserved for files the program names itself.
class AddressPolicy {
public:
    // The bucket's base address, ending in "/". A bucketUrl without a scheme is a folder
    // relative to the data root (Application::findDataRoot) and becomes a file:// address.
    static std::string bucketUrl();
    // A file of the bucket, named by the program ("update.txt").
    static CheckedAddress bucketFile(std::string_view name, std::size_t maxBytes);
    // A file the program keeps itself (the thumbnail cache).
    static CheckedAddress localFile(const std::filesystem::path& file, std::size_t maxBytes);
    // Resolves an address found in the document at documentUrl against it and checks it.
    static Result<CheckedAddress> resolveDownloaded(std::string_view documentUrl, std::string_view reference,
                                                    std::size_t maxBytes);
    // The settings' CA file and name mapping, http per allowHttp, no file://.
    static HttpOptions baseOptions(std::size_t maxBytes);
};

}  // namespace engine
