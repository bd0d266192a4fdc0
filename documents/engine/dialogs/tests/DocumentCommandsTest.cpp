// The program's document registrar: the menu command of the assignment table, workflow 6 and the
// start-up step of the template packages.
#include "DialogFixture.h"

#include "app/AppCommands.h"
#include "core/File.h"
#include "documents/engine/dialogs/DocAssign.h"
#include "documents/engine/dialogs/EngineHistoryDocuments.h"
#include "model/Trade.h"
#include "documents/engine/dialogs/MenuEtc.h"
#include "workflows/menu/WorkflowMenu.h"

void RegisterDocumentCommands();

namespace {

TEST_F(DialogTest, RegistrarInstallsTheCommandTheWorkflowAndTheStartupStep) {
    SetDocumentSession(nullptr);
    RegisterDocumentCommands();
    ASSERT_NE(DocumentSession(), nullptr);
    EXPECT_TRUE((bool)FindWorkflowHost(6));
    const CAppCommand* command = FindAppCommand(32824);
    ASSERT_NE(command, nullptr);

    CUiDriver::Instance().OnDialog(CDocAssign::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "書類の割当表");
        d.Click(IDOK);
    });
    command->run(nullptr);
    // The defaults were new: the list was written when the table closed.
    EXPECT_TRUE(PathExists(dir.Path("OTHER/ASSIGN.LST")));

    // The start-up step looks for packages (none here: no message).
    ASSERT_TRUE((bool)AppHooks().installTemplatePackages);
    AppHooks().installTemplatePackages(nullptr);
    EXPECT_TRUE(Boxes().empty());
    AppHooks().installTemplatePackages = nullptr;
    SetDocumentSession(nullptr);
}

}  // namespace

namespace {

const bool s_page = AfxRegisterDialogTemplate(
    CDialogTemplate(60211, "取引履歴", 200, 60).PushButton(1240, "印刷...", 7, 7, 60, 14));

TEST_F(DialogTest, HistoryWindowsPrintThroughTheEngineAndShowTheirCaptions) {
    (void)s_page;
    CEngineHistoryDocuments history;
    // Without a session nothing happens.
    CTrade loan;
    CHistoryPrintRequest request;
    request.category = "取引履歴";
    request.buttonTitle = "印刷";
    request.pattern = "取引履歴*.TXT";
    request.dialogId = 211;
    request.controlId = 1240;
    request.data = "アコム(5.00)";
    history.CreateDocument(cust, loan, request);
    EXPECT_TRUE(opened.empty());

    Document("取引履歴_印刷.TXT", "取引履歴,取引履歴,h.rtf,x");
    session->assign.Clear();
    session->assign.Add(new CGenItem("取引履歴", "印刷", "取引履歴", "取引履歴_印刷.TXT", "取引履歴*.TXT", 0));
    session->buttons.Rename(211, 1240, "印刷", "履歴を印刷");
    AppServices().extFlags |= 1;  // one document: no choice shown
    CDocumentSession* mine = session.get();
    SetDocumentSession(std::move(session));
    history.CreateDocument(cust, loan, request);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(mine->engine.m_currentTrade, nullptr);
    ASSERT_EQ(cust.documentsMade.GetSize(), 1);
    EXPECT_EQ(cust.documentsMade[0]->title, "取引履歴");

    CDialog page;
    ASSERT_TRUE(page.Create(60211, nullptr));
    history.ApplyButtonCaptions(page, 211);
    EXPECT_EQ(page.GetDlgItem(1240)->GetWindowText(), "履歴を印刷");
    page.DestroyWindow();
    SetDocumentSession(nullptr);
}

}  // namespace
