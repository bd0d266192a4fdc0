// Labels through the office's RTF template: one document per addressee, written to DOC\ATENA.RTF
// and printed by the word processor before the next one is written.
#pragma once

#include <functional>

#include "common/TypedNumber.h"
#include "core/String.h"
#include "printing/Label.h"

class CReplaceDoc;

// The seconds the word processor is given after each label it prints (the program waits that long
// per label, so a longer wait only stalls the run): a whole number the clerk must type.
inline constexpr CTypedNumber kTypedLabelWait{CTypedNumber::Digits, 1.0, false, 0, 0, 30, true, false};
// The wait a stored setting gives: one outside the field's range is the default of 3 seconds.
int LabelWaitSeconds(long long stored);

struct LabelTemplateRun {
    CReplaceDoc* doc = nullptr;  // RTF preparation, keyword replacement, the temporary-disk check
    CString templateFolder, docFolder;
    int waitForWord = 3;  // seconds the word processor gets at least after each hand-over
    bool debtorLabels = false;
    std::function<bool(const CString&)> isOrganisation;
    // Prints the file and waits at most the seconds for the printing program (DesktopPrintWithin).
    std::function<int(const CString& path, int seconds)> print;
    std::function<void(int seconds)> pause;
};

// The output file: the DOC folder and ATENA.RTF.
CString LabelDocumentPath(const CString& docFolder);
// Fills and prints the template for one label; false when the run must stop (after a message).
bool FillLabelTemplate(LabelTemplateRun& run, const CString& templateFile, const LabelFields& label);
