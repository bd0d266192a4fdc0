/*
 * Finds a Thunderbird profile folder and scans its prefs.js as plain text, line by line, with two
 * regular expressions. A missing file simply yields no lines, so the caller sees empty strings and
 * no error.
 */
#include "online/MailClientAccount.h"

#include <fstream>
#include <regex>
#include <string>

namespace {
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// The folder of the first profile named in profiles.ini ("" when none).
std::string FirstProfile(const std::string& root) {
    std::ifstream in(root + "/profiles.ini");
    bool inProfile = false, relative = true;
    std::string path;
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (!line.empty() && line[0] == '[') {
            // A finished profile is recognised at the next section heading; one without a path is
            // passed over and the search goes on.
            if (inProfile && !path.empty()) break;
            inProfile = line.rfind("[Profile", 0) == 0;
            relative = true;
            path.clear();
        } else if (inProfile && line.rfind("Path=", 0) == 0) {
            path = line.substr(5);
        } else if (inProfile && line.rfind("IsRelative=", 0) == 0) {
            relative = line.substr(11) != "0";
        }
    }
    if (!inProfile || path.empty()) return std::string();
    // "Path=abc" gives root + "/abc", while "IsRelative=0" lets the path stand as it is.
    return relative ? root + "/" + path : path;
}
}  // namespace

void ReadMailClientAccount(const char* homeFolder, CString& server, CString& address) {
    server.Empty();
    address.Empty();
    const std::string root = std::string(homeFolder ? homeFolder : "") + "/.thunderbird";
    const std::string profile = FirstProfile(root);
    if (profile.empty()) return;
    std::ifstream in(profile + "/prefs.js");
    static const std::regex host(R"re(user_pref\("mail\.smtpserver\.[^."]+\.hostname",\s*"([^"]*)"\);)re");
    static const std::regex mail(R"re(user_pref\("mail\.identity\.[^."]+\.useremail",\s*"([^"]*)"\);)re");
    // Host and address are taken independently, each from its first match that is not empty, so
    // they may come from different accounts. Reading stops once both are filled.
    for (std::string line; std::getline(in, line) && (server.IsEmpty() || address.IsEmpty());) {
        std::smatch m;
        if (server.IsEmpty() && std::regex_search(line, m, host)) server = m[1].str().c_str();
        if (address.IsEmpty() && std::regex_search(line, m, mail)) address = m[1].str().c_str();
    }
}
