// The program's document registrar: the menu command of the assignment table, workflow 6 and the
// start-up step of the template packages.
#include "DialogFixture.h"

#include "app/AppCommands.h"
#include "core/File.h"
#include "documents/engine/dialogs/DocAssign.h"
#include "documents/engine/dialogs/MenuEtc.h"
#include "workflows/menu/WorkflowMenu.h"

void RegisterDocumentCommands();

namespace {

TEST_F(DialogTest, RegistrarInstallsTheCommandTheWorkflowAndTheStartupStep) {
    SetDocumentSession(nullptr);
    int updateChecks = 0;
    AppHooks().checkForNewVersion = [&](CWnd*) { ++updateChecks; };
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

    // The start-up step keeps the update check and then looks for packages (none here: no message).
    AppHooks().checkForNewVersion(nullptr);
    EXPECT_EQ(updateChecks, 1);
    EXPECT_TRUE(Boxes().empty());
    AppHooks().checkForNewVersion = nullptr;
    SetDocumentSession(nullptr);
}

}  // namespace
