/*
 * Makes a short-lived self-signed certificate with a new P-256 key for tests that need a TLS
 * server. Certificate and key are written as PEM files named after the common name, and the
 * certificate text is also returned in memory.
 */
#include "support/TestCertificate.hpp"

#include <cstdio>
#include <fstream>
#include <random>
#include <utility>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace test {

TestCertificate makeTestCertificate(const std::filesystem::path& dir, const std::string& commonName,
                                    const std::string& altNames) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    // The mask keeps 31 bits, so the serial is never negative.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::random_device{}() & 0x7fffffff));
    // Starts a minute in the past, so a slightly slow clock still accepts it; it ends after 24
    // hours.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // Issuer equal to subject makes it self-signed, so a client can trust it by loading this same
    // file.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, altNames.c_str()},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // Signed last, because the signature covers the names, dates, key and extensions set above.
    X509_sign(cert, key, EVP_sha256());
    TestCertificate out{(dir / (commonName + ".crt")).string(), (dir / (commonName + ".key")).string(), {}};
    BIO* mem = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(mem, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(mem, &data);
    // Copied before BIO_free, as data points into the BIO's own buffer.
    out.pem.assign(data, static_cast<std::size_t>(size));
    BIO_free(mem);
    // The temporary stream closes at the end of the statement, so the file is written out before
    // the function returns.
    std::ofstream(out.certFile) << out.pem;
    FILE* keyOut = std::fopen(out.keyFile.c_str(), "w");
    PEM_write_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyOut);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

}  // namespace test
