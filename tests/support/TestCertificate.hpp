#pragma once
#include <filesystem>
#include <string>

namespace test {

// A self-signed EC P-256 certificate made fresh for the run, usable as its own CA, for the
// given subject alternative names ("DNS:localhost,IP:127.0.0.1"): the loopback HTTPS servers'.
struct TestCertificate {
    std::string certFile, keyFile;
    std::string pem;  // the certificate's text, as certFile holds it
};
TestCertificate makeTestCertificate(const std::filesystem::path& dir, const std::string& commonName,
                                    const std::string& altNames);

}  // namespace test
