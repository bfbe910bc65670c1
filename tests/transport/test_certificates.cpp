/*
 * Makes EC keys and X.509 certificates in memory with OpenSSL and hands them out as PEM text with
 * a SHA-256 fingerprint. NewCertificate fills in what every certificate shares; its caller then
 * sets the issuer, adds extensions and signs last, because the signature covers all that was set
 * before. The authority keeps itself only as PEM text and parses that again for each certificate
 * it issues. A step guarded by Check throws when it fails.
 */
#include "transport/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace tw::testing {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// The deleter type is a plain function pointer, so the function itself must be passed with each
// pointer.
Key NewKey() { return Key(EVP_EC_gen("P-256"), EVP_PKEY_free); }

std::string KeyPem(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  // No cipher and no passphrase: the key is written unencrypted, so it loads without a prompt.
  Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key");
  char* data = nullptr;
  // `data` points into the BIO's own buffer, which has no terminating zero; the string must be
  // copied by size before `bio` is freed.
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

std::string CertificatePem(X509* certificate) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  Check(PEM_write_bio_X509(bio.get(), certificate) == 1, "certificate");
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

// Hashes the DER encoding and writes upper-case pairs joined by colons: byte 0xAB gives digits 10
// and 11, "AB". The 32 bytes become 64 digits and 31 colons, 95 characters.
std::string Fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  X509_digest(certificate, EVP_sha256(), digest, &size);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    if (i > 0) text += ':';
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 15];
  }
  return text;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  // The context is where values such as "hash" and "keyid" find the keys they are computed from,
  // so the subject's public key must already be set.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Check(extension != nullptr, "extension");
  // X509_add_ext stores a copy, so the extension made here is still ours to free.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// Returns a certificate without issuer, extensions or signature; the caller must add them, in that
// order.
X509Ptr NewCertificate(const std::string& common_name, EVP_PKEY* key, Validity validity) {
  X509Ptr certificate(X509_new(), X509_free);
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(certificate.get(), 2);
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  // With the top bit clear the serial is encoded in at most eight bytes, without a leading zero:
  // 0xC1 becomes 0x41.
  serial[0] &= 0x7f;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
  BN_free(number);
  // Offsets are seconds from now: -1 day gives -86400, a start one day ago.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), static_cast<long>(validity.from_days) * 86400);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), static_cast<long>(validity.until_days) * 86400);
  X509_set_pubkey(certificate.get(), key);
  // This pointer belongs to the certificate, so the entries below change it in place and it must
  // not be freed.
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tidewing tests"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                             -1, -1, 0);
  return certificate;
}

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

std::string CommonName(const std::vector<std::string>& alt_names) {
  if (alt_names.empty()) return "server";
  const std::string& first = alt_names.front();
  size_t colon = first.find(':');
  return colon == std::string::npos ? first : first.substr(colon + 1);
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& name) : name_(name) {
  Key key = NewKey();
  X509Ptr certificate = NewCertificate(name, key.get(), {-1, 365});
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(certificate.get()));
  AddExtension(certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(certificate.get(), certificate.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  // Issue's "keyid" copies this identifier from the CA, so it has to be present here.
  AddExtension(certificate.get(), certificate.get(), NID_subject_key_identifier, "hash");
  // X509_sign returns the signature's size, or 0 on failure, hence the comparison with zero.
  Check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "sign");
  own_ = {CertificatePem(certificate.get()), KeyPem(key.get()), Fingerprint(certificate.get())};
}

TestCertificate TestCertificateAuthority::Issue(const std::vector<std::string>& alt_names, Validity validity) const {
  // The BIO reads straight from `own_` without copying; -1 makes it take the length up to the
  // terminating zero.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(own_.certificate_pem.data(), -1), BIO_free);
  X509Ptr issuer(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> key_bio(BIO_new_mem_buf(own_.key_pem.data(), -1), BIO_free);
  Key issuer_key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  Check(issuer && issuer_key, "CA");

  Key key = NewKey();
  X509Ptr certificate = NewCertificate(CommonName(alt_names), key.get(), validity);
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(issuer.get()));
  AddExtension(certificate.get(), issuer.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(certificate.get(), issuer.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(certificate.get(), issuer.get(), NID_authority_key_identifier, "keyid");
  // An empty list would be no valid extension value, so such a certificate carries just the common
  // name "server".
  if (!alt_names.empty()) AddExtension(certificate.get(), issuer.get(), NID_subject_alt_name, Join(alt_names));
  // Signed with the CA's key, while the certificate holds the public half of the new one.
  Check(X509_sign(certificate.get(), issuer_key.get(), EVP_sha256()) > 0, "sign");
  return {CertificatePem(certificate.get()), KeyPem(key.get()), Fingerprint(certificate.get())};
}

TestCertificate SelfSignedCertificate(const std::vector<std::string>& alt_names) {
  Key key = NewKey();
  // The empty braces take Validity's defaults, from one day ago to 30 days ahead.
  X509Ptr certificate = NewCertificate(CommonName(alt_names), key.get(), {});
  X509_set_issuer_name(certificate.get(), X509_get_subject_name(certificate.get()));
  if (!alt_names.empty()) AddExtension(certificate.get(), certificate.get(), NID_subject_alt_name, Join(alt_names));
  Check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "sign");
  return {CertificatePem(certificate.get()), KeyPem(key.get()), Fingerprint(certificate.get())};
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace tw::testing
