// A test office for the wiring and office-suite tests: its folders, option words and sample
// templates, and the documents the document session writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "model/AppServices.h"
#include "testing/TempFolder.h"

// TEMPLATE, DOC, OTHER and DATA below a temporary folder as the program's folders, and option words
// of its own, for the life of the object.
class CTestOffice {
public:
    CTestOffice() {
        for (const char* f : {"TEMPLATE", "DOC", "OTHER", "DATA"}) std::filesystem::create_directories(dir / f);
        folders.templateFolder = dir.Path("TEMPLATE");
        folders.docFolder = dir.Path("DOC");
        folders.otherFolder = dir.Path("OTHER");
        folders.dataFolder = dir.Path("DATA");
    }
    // Copies the shipped template data/TEMPLATE/<name> (code page 932) into TEMPLATE.
    void CopySample(const CString& name) {
        const char* source = std::getenv("VELTO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        const std::string file = CodePage::ToUtf8(name);
        std::filesystem::copy_file(std::string(source) + "/data/TEMPLATE/" + file, dir / ("TEMPLATE/" + file));
    }

    TempFolder dir;
    CAppFolders folders;
    COptionWords words;

private:
    CServiceOverride<CAppFolders> m_useFolders{folders};
    CServiceOverride<COptionWords> m_useWords{words};
};

// The documents the document session hands to the desktop, recorded instead of opened, until the
// object goes (an assertion that ends a test early leaves no hook behind).
class CRecordedDocuments {
public:
    explicit CRecordedDocuments(CDocumentSession& session) : m_session(session), m_before(session.host.shellExecute) {
        session.host.shellExecute = [this](const CString& path, bool) {
            opened.push_back(path);
            return 42;
        };
    }
    ~CRecordedDocuments() { m_session.host.shellExecute = m_before; }
    CRecordedDocuments(const CRecordedDocuments&) = delete;
    CRecordedDocuments& operator=(const CRecordedDocuments&) = delete;

    std::vector<CString> opened;

private:
    CDocumentSession& m_session;
    decltype(CDocumentHost::shellExecute) m_before;
};
