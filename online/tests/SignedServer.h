// A web server's files held in memory, each published with its Ed25519 signature made by the
// openssl tool under a key made for the test: the fetch of CUpdateServer for engine tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Peer.h"
#include "online/MIMECode.h"
#include "online/UpdateList.h"
#include "testing/TempFolder.h"

class SignedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RunQuietly("openssl version")) GTEST_SKIP() << "openssl command not installed";
        ASSERT_TRUE(RunQuietly("openssl genpkey -algorithm ed25519 -out " + m_dir / "key.pem"));
        ASSERT_TRUE(RunQuietly("openssl pkey -in " + m_dir / "key.pem" + " -pubout -outform DER -out " + m_dir / "pub.der"));
        std::string der = ReadBytes(m_dir / "pub.der");
        ASSERT_EQ(der.size(), 44u);
        CBase64 codec;
        m_key = codec.Encode(der.data() + 12, 32);
    }
    // Signs content into the file sig (raw 64 bytes).
    void Sign(const std::string& content, const std::string& sig) {
        WriteBytes(m_dir / "data", content);
        ASSERT_TRUE(RunQuietly("openssl pkeyutl -sign -rawin -inkey " + m_dir / "key.pem" + " -in " + m_dir / "data" +
                               " -out " + sig));
    }
    // Puts a file on the fake server with its signature.
    void Publish(const std::string& path, const std::string& content) {
        m_files[path] = content;
        Sign(content, m_dir / "data.sig");
        m_files[path + ".sig"] = ReadBytes(m_dir / "data.sig");
    }
    CUpdateServer::FetchFunction Fetch() {
        return [this](const CString& url, std::string& bytes) {
            m_requests.push_back(url.str());
            auto it = m_files.find(url.str());
            if (it == m_files.end()) return false;
            bytes = it->second;
            return true;
        };
    }
    TempFolder m_dir;
    CString m_key;
    std::map<std::string, std::string> m_files;
    std::vector<std::string> m_requests;
};
