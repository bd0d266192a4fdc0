// A web server's files held in memory, each published with the signature file that
// scripts/sign-update writes under a key made for the test: the fetch of CUpdateServer for engine
// tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Peer.h"
#include "core/Settings.h"
#include "online/MIMECode.h"
#include "online/UpdateList.h"
#include "testing/SignedFiles.h"
#include "testing/TempFolder.h"

class SignedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RunQuietly("openssl version")) GTEST_SKIP() << "openssl command not installed";
        CSettingsStore::Instance().WriteProfileString(kSignedBuildsSection, nullptr, nullptr);
        ASSERT_TRUE(RunQuietly("openssl genpkey -algorithm ed25519 -out " + m_dir / "key.pem"));
        ASSERT_TRUE(RunQuietly("openssl pkey -in " + m_dir / "key.pem" + " -pubout -outform DER -out " + m_dir / "pub.der"));
        std::string der = ReadBytes(m_dir / "pub.der");
        ASSERT_EQ(der.size(), 44u);
        CBase64 codec;
        m_key = codec.Encode(der.data() + 12, 32);
    }
    // The path of a URL below its server ("velto4/files.csv").
    static std::string NameOf(const std::string& url) {
        size_t host = url.find("://");
        size_t path = url.find('/', host == std::string::npos ? 0 : host + 3);
        return path == std::string::npos ? std::string() : url.substr(path + 1);
    }
    // Puts a file on the fake server with its signature file, signed for its own path and build.
    void Publish(const std::string& url, const std::string& content, long long build = 0) {
        m_files[url] = content;
        m_files[url + ".sig"] = SignedByTool(m_dir / "key.pem", NameOf(url), content, build);
        ASSERT_FALSE(m_files[url + ".sig"].empty()) << "scripts/sign-update failed";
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
