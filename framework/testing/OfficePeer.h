// The office suite that opens generated documents in the peer checks (ctest label "peer").
#pragma once

#include <string>
#include <vector>

// soffice or libreoffice on the PATH; empty without an office suite (the check then skips).
std::string FindOfficeSuite();

// Converts the files with one run of the office suite's command line into outDir, with a conversion
// such as "txt:Text (encoded):UTF8", "html" or "pdf"; the converted files' paths in the order given.
// The suite's profile is the build's shared one (VELTO_OFFICE_PROFILE, set for peer tests): the run
// hands the files to the suite that ctest keeps running on it (scripts/office-resident.sh), or starts
// one whose first-start set-up is then kept for the next; else a profile inside outDir.
// Returns an empty list when the suite could not be run.
std::vector<std::string> ConvertWithOfficeSuite(const std::string& office, const std::vector<std::string>& files,
                                                const std::string& to, const std::string& outDir);
