// Published files signed for tests by the one signing tool, scripts/sign-update, under a key made
// for the test: what a test verifies is what the publisher's tool writes.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/TempFolder.h"

// The signature file of bytes published as name (a path below the server folder, "velto4/x") for
// build, signed with the private key at keyPem; empty when the tool failed.
inline std::string SignedByTool(const std::string& keyPem, const std::string& name, const std::string& bytes,
                                long long build = 0) {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    TempFolder folder;
    const std::filesystem::path file = std::filesystem::path(folder.Native()) / name;
    std::filesystem::create_directories(file.parent_path());
    WriteBytes(file.string(), bytes);
    const std::string command = "bash '" + std::string(source ? source : "..") + "/scripts/sign-update' '" + keyPem +
                                "' '" + folder.Native() + "' " + std::to_string(build) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::string();
    return ReadBytes(file.string() + ".sig");
}
