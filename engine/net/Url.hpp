#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// An absolute or relative address split as RFC 3986 does. Scheme and host are kept in lower
// case; the path is kept as written (percent-encoded).
struct Url {
    std::string scheme;
    bool hasAuthority = false;
    std::string userInfo;
    std::string host;
    int port = -1;  // -1: none written
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static std::optional<Url> parse(std::string_view text);
    std::string str() const;
    bool isAbsolute() const { return !scheme.empty(); }
    // The written port, or the scheme's default (443, 80), or -1.
    int effectivePort() const;
    // Same scheme, host and port.
    bool sameOrigin(const Url& other) const;

    // The target of a reference found in the document at base (RFC 3986 section 5.2).
    static std::optional<std::string> resolve(std::string_view base, std::string_view reference);
    // "file://" plus the absolute path, percent-encoded where needed.
    static std::string fromPath(const std::filesystem::path& absolutePath);
    // The local path of a file:// address on this host; none for others.
    static std::optional<std::filesystem::path> toPath(std::string_view fileUrl);
};

}  // namespace engine
