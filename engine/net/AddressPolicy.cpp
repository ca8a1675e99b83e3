/*
 * Builds addresses together with the options for fetching them. Files the program names itself get
 * their options directly, while a reference found in a downloaded document is first resolved
 * against that document and then tested by scheme and origin. Each address starts from
 * baseOptions(), and file access is switched on afterwards where it applies.
 */
#include "engine/net/AddressPolicy.hpp"

#include "engine/app/Application.hpp"
#include "engine/net/Url.hpp"
#include "engine/storage/Settings.hpp"

namespace engine {
namespace {
bool within(const std::filesystem::path& folder, const std::filesystem::path& file) {
    const auto f = folder.lexically_normal(), p = file.lexically_normal();
    auto fi = f.begin(), pi = p.begin();
    for (; fi != f.end() && !fi->empty(); ++fi, ++pi)
        if (pi == p.end() || *fi != *pi) return false;
    return pi != p.end();
}
}  // namespace

std::string AddressPolicy::bucketUrl() {
    std::string s = Settings::string("bucketUrl");
    const auto u = Url::parse(s);
    if (!u || u->scheme.size() < 2) {  // no scheme (a one-letter one would be a drive name)
        std::filesystem::path folder(s);
        if (folder.is_relative()) folder = Application::findDataRoot() / folder;
        s = Url::fromPath(std::filesystem::absolute(folder).lexically_normal());
    }
    // bucketFile() appends the name directly; without the slash ".../b" and "update.txt" would
    // join to ".../bupdate.txt".
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

HttpOptions AddressPolicy::baseOptions(std::size_t maxBytes) {
    HttpOptions o;
    o.maxBytes = maxBytes;
    o.allowHttp = Settings::boolean("allowHttp");
    o.caFile = Settings::string("caFile");
    if (Settings::has("resolveHosts"))
        for (const auto& entry : Settings::all()["resolveHosts"])
            if (entry.is_string()) o.resolve.push_back(entry.get<std::string>());
    return o;
}

CheckedAddress AddressPolicy::bucketFile(std::string_view name, std::size_t maxBytes) {
    CheckedAddress a{bucketUrl() + std::string(name), baseOptions(maxBytes)};
    const auto u = Url::parse(a.url);
    a.options.allowFile = u && u->scheme == "file";
    return a;
}

CheckedAddress AddressPolicy::localFile(const std::filesystem::path& file, std::size_t maxBytes) {
    CheckedAddress a{Url::fromPath(std::filesystem::absolute(file).lexically_normal()),
                     baseOptions(maxBytes)};
    a.options.allowFile = true;
    return a;
}

Result<CheckedAddress> AddressPolicy::resolveDownloaded(std::string_view documentUrl,
                                                        std::string_view reference, std::size_t maxBytes) {
    const auto resolved = Url::resolve(documentUrl, reference);
    if (!resolved) return fail("not an address: " + std::string(reference));
    const auto target = Url::parse(*resolved);
    const auto bucket = Url::parse(bucketUrl());
    CheckedAddress a{*resolved, baseOptions(maxBytes)};
    // An https address passes on whatever host; the checks below are for the other schemes.
    if (target->scheme == "https") return a;
    if (!bucket || !target->sameOrigin(*bucket))
        return fail("address " + *resolved + " is neither https nor on the bucket's host");
    if (target->scheme == "http") {
        if (!a.options.allowHttp) return fail("plain http is not allowed: " + *resolved);
        return a;
    }
    if (target->scheme == "file") {
        const auto folder = Url::toPath(bucketUrl());
        const auto file = Url::toPath(*resolved);
        // Sharing the bucket's scheme and host is not enough for a file, as other folders on the
        // machine share them too.
        if (!folder || !file || !within(*folder, *file))
            return fail("file address outside the bucket: " + *resolved);
        a.options.allowFile = true;
        return a;
    }
    return fail("scheme \"" + target->scheme + "\" not allowed: " + *resolved);
}

}  // namespace engine
