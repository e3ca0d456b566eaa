#pragma once

#include <string>

// A certificate authority made for the tests, and a certificate it signed for 127.0.0.1 and localhost, with
// its key, for the TLS fake servers (FakeServer::Tls). An app trusts the authority with
// Context::setTrustedCertificates(testCertificateAuthority()). Valid until 2126.
const std::string& testCertificateAuthority();
const std::string& testServerCertificate();
const std::string& testServerKey();
