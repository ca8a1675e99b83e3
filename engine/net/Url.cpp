/*
 * Splits addresses into parts, joins them again, resolves references and converts between local
 * paths and file addresses. parse() is the base of the rest: resolve() parses both texts, builds a
 * third Url and writes it with str(), while toPath() decodes the parsed path. Parts keep their
 * percent-encoding until toPath(), so encoded delimiters never disturb the splitting.
 */
#include "engine/net/Url.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {
namespace {
std::string lower(std::string_view s) {
    std::string r(s);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(r.begin(), r.end(), r.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return r;
}
bool validScheme(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
}
// Splits "u@Host:81" into user info "u", host "host" and port 81. The last '@' divides, so an
// earlier one stays in the user info.
bool parseAuthority(std::string_view a, Url& u) {
    if (auto at = a.rfind('@'); at != std::string_view::npos) {
        u.userInfo = std::string(a.substr(0, at));
        a.remove_prefix(at + 1);
    }
    std::string_view host = a, port;
    // An IPv6 literal has colons of its own, so brackets are handled before any search for the
    // port's colon. The brackets stay part of the host.
    if (!a.empty() && a[0] == '[') {
        const auto close = a.find(']');
        if (close == std::string_view::npos) return false;
        host = a.substr(0, close + 1);
        std::string_view rest = a.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
        }
    } else if (auto colon = a.rfind(':'); colon != std::string_view::npos) {
        host = a.substr(0, colon);
        port = a.substr(colon + 1);
    }
    u.host = lower(host);
    // A colon with nothing after it counts as no port and leaves -1.
    if (!port.empty()) {
        // At most five digits, so stoi cannot overflow; 99999 gets this far and fails the range
        // test below.
        if (port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        u.port = std::stoi(std::string(port));
        if (u.port > 65535) return false;
    }
    return true;
}
// Resolves "." and ".." by keeping a stack of segments: "/a/b/../c" becomes "/a/c", and "/a/."
// becomes "/a/". A ".." with nothing left to remove is dropped, so "/../x" gives "/x".
std::string removeDotSegments(std::string_view in) {
    std::vector<std::string_view> out;
    const bool absolute = !in.empty() && in[0] == '/';
    std::size_t i = absolute ? 1 : 0;
    bool trailingSlash = false;
    // Runs once more when i equals the size: "/a/" then yields a last empty segment, which brings
    // its closing slash back when joined.
    while (i <= in.size()) {
        const auto slash = in.find('/', i);
        const std::string_view seg =
            in.substr(i, slash == std::string_view::npos ? std::string_view::npos : slash - i);
        const bool last = slash == std::string_view::npos;
        if (seg == "..") {
            if (!out.empty()) out.pop_back();
            trailingSlash = true;
        } else if (seg == ".") {
            trailingSlash = true;
        } else {
            out.push_back(seg);
            // Only a dot segment in last place leaves the flag set; a plain one after it clears
            // it.
            trailingSlash = false;
        }
        if (last) break;
        i = slash + 1;
    }
    std::string r = absolute ? "/" : "";
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (k) r += '/';
        r += out[k];
    }
    if (trailingSlash && !r.empty() && r.back() != '/') r += '/';
    return r;
}
// Replaces what follows the base path's last slash: "/a/b" with "c" gives "/a/c". A base with a
// host but no path gets a slash, or the host and the reference would run together.
std::string merge(const Url& base, std::string_view refPath) {
    if (base.hasAuthority && base.path.empty()) return "/" + std::string(refPath);
    const auto slash = base.path.rfind('/');
    if (slash == std::string::npos) return std::string(refPath);
    return base.path.substr(0, slash + 1) + std::string(refPath);
}
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    Url u;
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
    // The fragment is cut first, as a '?' after '#' belongs to it. With the query gone too, a
    // colon or slash in either cannot be taken for a scheme or a path.
    if (auto hash = text.find('#'); hash != std::string_view::npos) {
        u.fragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    if (auto q = text.find('?'); q != std::string_view::npos) {
        u.query = std::string(text.substr(q + 1));
        text = text.substr(0, q);
    }
    if (auto colon = text.find(':'); colon != std::string_view::npos) {
        const auto firstDelimiter = text.find_first_of("/?#");
        // A colon after a slash is part of the path: "a:b" has scheme "a", "a/b:c" has none.
        if (firstDelimiter == std::string_view::npos || colon < firstDelimiter) {
            if (!validScheme(text.substr(0, colon))) return std::nullopt;
            u.scheme = lower(text.substr(0, colon));
            text.remove_prefix(colon + 1);
        }
    }
    if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
        const auto end = text.find('/');
        u.hasAuthority = true;
        if (!parseAuthority(text.substr(0, end), u)) return std::nullopt;
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
    }
    u.path = std::string(text);
    return u;
}

std::string Url::str() const {
    std::string r;
    if (!scheme.empty()) r += scheme + ":";
    if (hasAuthority) {
        r += "//";
        if (!userInfo.empty()) r += userInfo + "@";
        r += host;
        if (port >= 0) r += ":" + std::to_string(port);
    }
    r += path;
    // Present but empty differs from absent: "x?" keeps its question mark.
    if (query) r += "?" + *query;
    if (fragment) r += "#" + *fragment;
    return r;
}

int Url::effectivePort() const {
    if (port >= 0) return port;
    if (scheme == "https") return 443;
    if (scheme == "http") return 80;
    return -1;
}

bool Url::sameOrigin(const Url& other) const {
    // Default ports are filled in, so https with no port equals https with 443. User info plays no
    // part.
    return scheme == other.scheme && host == other.host && effectivePort() == other.effectivePort();
}

std::optional<std::string> Url::resolve(std::string_view baseText, std::string_view referenceText) {
    auto base = parse(baseText);
    auto ref = parse(referenceText);
    if (!base || !ref || !base->isAbsolute()) return std::nullopt;
    Url t;
    if (ref->isAbsolute()) {
        t = *ref;
        // An absolute reference takes nothing from the base, but its dot segments are still
        // removed.
        t.path = removeDotSegments(ref->path);
    } else {
        t.scheme = base->scheme;
        if (ref->hasAuthority) {
            t.hasAuthority = true;
            t.userInfo = ref->userInfo;
            t.host = ref->host;
            t.port = ref->port;
            t.path = removeDotSegments(ref->path);
            t.query = ref->query;
        } else {
            t.hasAuthority = base->hasAuthority;
            t.userInfo = base->userInfo;
            t.host = base->host;
            t.port = base->port;
            // With no path, the base's path stays: "?x" replaces the query, while "#f" alone keeps
            // the base's.
            if (ref->path.empty()) {
                t.path = base->path;
                t.query = ref->query ? ref->query : base->query;
            } else {
                // Base path "/a/b/c" with "../d" merges to "/a/b/../d" and ends as "/a/d".
                t.path = removeDotSegments(ref->path[0] == '/' ? ref->path : merge(*base, ref->path));
                t.query = ref->query;
            }
        }
        t.fragment = ref->fragment;
    }
    return t.str();
}

// Needs an absolute path: without the leading slash, the first segment would be read back as a
// host.
std::string Url::fromPath(const std::filesystem::path& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string r = "file://";
    for (unsigned char c : absolutePath.generic_string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            r += static_cast<char>(c);
        } else {
            // Each other byte becomes two hex digits, high half first: a space, 0x20, is written
            // "%20".
            r += '%';
            r += kHex[c >> 4];
            r += kHex[c & 15];
        }
    }
    return r;
}

std::optional<std::filesystem::path> Url::toPath(std::string_view fileUrl) {
    auto u = parse(fileUrl);
    if (!u || u->scheme != "file" || (u->hasAuthority && !u->host.empty() && u->host != "localhost"))
        return std::nullopt;
    std::string decoded;
    for (std::size_t i = 0; i < u->path.size(); ++i) {
        // A '%' without two hex digits after it is kept as an ordinary character. "%41" gives 4 *
        // 16 + 1 = 65, the letter A.
        if (u->path[i] == '%' && i + 2 < u->path.size() && hexValue(u->path[i + 1]) >= 0 &&
            hexValue(u->path[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(u->path[i + 1]) * 16 + hexValue(u->path[i + 2]));
            i += 2;
        } else {
            decoded += u->path[i];
        }
    }
    // Tested after decoding, so an encoded zero byte is caught as well; it would cut the path
    // short in system calls.
    if (decoded.empty() || decoded[0] != '/' || decoded.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(decoded);
}

}  // namespace engine
