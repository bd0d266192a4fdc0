// A session over temporary TEMPLATE, OTHER and DOC folders with the real keyword services, a case
// with three creditors, and the desktop's opener recorded instead of run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/TableWriters.h"
#include "documents/keywords/KeywordRouter.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

// Holds all that a document dialog needs, so a test only adds templates and dialog handlers. The
// session uses the services and keyword families of this object and has to go before them.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"TEMPLATE", "OTHER", "DOC"}) std::filesystem::create_directories(dir / f);
        services.templateFolder = dir.Path("TEMPLATE");
        services.otherFolder = dir.Path("OTHER");
        services.docFolder = dir.Path("DOC");
        services.dataFolder = dir.Path();
        SetAppServices(&services);
        UserEnv().env.Shokushu = "弁護士";
        UserEnv().env.Address = "大阪府大阪市北区梅田1-1";
        session = std::make_unique<CDocumentSession>();
        InstallDocumentDialogs(*session);
        InstallTableWriters(session->engine, &families);
        session->host.shellExecute = [this](const CString& path, bool print) {
            opened.push_back(path);
            printed.push_back(print);
            // Above 32, which ShellExecute uses for success, so no error message follows.
            return 42;
        };
        // Fixed to not pressed, so that a real keyboard cannot change which dialogs appear.
        session->host.ctrlKeyDown = [] { return false; };
        session->host.saveExtFlags = [](DWORD) {};
        cust.ID = 0x1234;
        cust.Name = "山田太郎";
        const char* names[][2] = {{"アコム", ""}, {"個人", "鈴木一郎"}, {"プロミス", ""}};
        for (auto& n : names) {
            auto* s = new CSaikens;
            s->credit.shortName = n[0];
            s->credit.branchName = n[1];
            cust.CreditList.Add(s);
        }
    }
    void TearDown() override {
        // The session goes first, while the services are still set. The global pointer is then
        // cleared, as it would otherwise outlive the services member it points to.
        session.reset();
        SetKeywordCatalogSource(nullptr);
        SetAppServices(nullptr);
    }
    void Template(const char* name, const CString& bytes) {
        // Names are turned into UTF-8 for the file system, while the content is written byte for
        // byte.
        WriteBytes(dir / ("TEMPLATE/" + CodePage::ToUtf8(CString(name))), bytes.str());
    }
    std::string ReadTemplate(const char* name) { return ReadBytes(dir / ("TEMPLATE/" + CodePage::ToUtf8(CString(name)))); }
    // A definition file and its small RTF template holding the debtor's name keyword.
    void Document(const char* definition, const char* header) {
        Template(definition, CString(header) + "\r\n");
        CString h(header);
        int a = h.Find(','), b = h.Find(',', a + 1), c = h.Find(',', b + 1);
        // The third field is the template name. In A,B,t.rtf,x the commas stand at 1, 3 and 9, so
        // Mid(4, 5) gives t.rtf. Without a third comma the field runs to the end of the header.
        CString templateName = h.Mid(b + 1, (c < 0 ? h.GetLength() : c) - b - 1);
        Template(templateName, CString("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS;}}\\f0 ") +
                                   RtfEscape("債務者の氏名") + "\\par }");
    }
    // The texts of the recorded message boxes. Tests compare the whole list, so an unexpected box
    // fails them too.
    std::vector<CString> Boxes() const {
        std::vector<CString> out;
        for (const auto& b : CUiDriver::Instance().MessageBoxes()) out.push_back(b.text);
        return out;
    }
    static bool Shot(CWnd* wnd, const char* name) {
        return CUiDriver::SaveWindowImage(wnd, CUiDriver::ScreenshotPath(name));
    }

    TempFolder dir;
    CAppServices services;
    CKeywordFamilies families;
    std::unique_ptr<CDocumentSession> session;
    CCust cust;
    std::vector<CString> opened;
    std::vector<bool> printed;
};
