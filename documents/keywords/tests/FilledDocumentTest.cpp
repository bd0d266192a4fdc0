// The real catalogue and router behind the engine's RTF filler.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"

namespace {

TEST(FilledDocumentTest, RtfFilledThroughTheRealCatalogue) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "TEMPLATE");
    std::filesystem::create_directories(dir / "DOC");
    CDocumentHost host;
    host.templateFolder = dir.Path("TEMPLATE");
    host.docFolder = dir.Path("DOC");
    host.otherFolder = dir.Path("TEMPLATE");
    std::vector<CString> opened;
    host.shellExecute = [&](const CString& path, bool) {
        opened.push_back(path);
        return 42;
    };
    CReplaceDoc engine{host};
    CKeywordFamilies families;
    InstallKeywordServices(engine, &families);

    CCust cust;
    cust.Name = "山田　太郎";
    auto* category = new CSeisanItem(0x11);
    auto* deposit = new CSeisanItem(1);
    deposit->Name = "普通預金";
    cust.Reschedule.liquidationItems.Add(category);
    cust.Reschedule.liquidationItems.Add(deposit);

    CString body = RtfEscape("再生債務者の氏名／債務者の氏名／債務者の苗字／債務者の破産債権の一般債権額／相続人の氏名／未知の氏名");
    CString rtf = CString("{\\rtf1\\ansi{\\fonttbl{\\f0 Century;}}\r\n") + body + " $SZ(1, 1, 0)}";
    WriteBytes(ToNativePath(host.templateFolder + "/k.rtf"), rtf.str());
    WriteBytes(ToNativePath(host.templateFolder + "/k.TXT"), CString("cat,doc,k.rtf\r\n").str());

    ASSERT_EQ(engine.LoadDefinitionFile("k.TXT", &cust), 1);
    ASSERT_EQ(engine.GenerateDocument(&cust, 0, nullptr), 1);
    ASSERT_EQ(opened.size(), 1u);
    std::string out = ReadBytes(ToNativePath(opened[0]));
    CString expected = RtfEscape("山田　太郎／山田　太郎／山田／／／未知の氏名") + " " + RtfEscape("普通預金");
    EXPECT_NE(out.find(expected.str()), std::string::npos) << CodePage::ToUtf8(CString(out));
    SetKeywordCatalogSource(nullptr);
}

}  // namespace
