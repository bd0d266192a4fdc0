// AfxMessageBox forwards to the one installed handler; with none installed the call is an error.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "testing/MessageBoxDriver.h"

namespace {
class CRecordingHandler : public CMessageBoxHandler {
public:
    int OnMessageBox(const CString& t, const CString& c, UINT ty) override {
        text = t;
        caption = c;
        type = ty;
        return answer;
    }
    CString text, caption;
    UINT type = 0;
    int answer = IDNO;
};

// Installs a handler for the life of the object.
class CUseHandler {
public:
    explicit CUseHandler(CMessageBoxHandler* h) : m_previous(AfxSetMessageBoxHandler(h)) {}
    ~CUseHandler() { AfxSetMessageBoxHandler(m_previous); }

private:
    CMessageBoxHandler* m_previous;
};
// The application object names the program from a static constructor, like this one; whichever order
// the statics of the files run in, the name it set stays.
struct CNamesEarly {
    CNamesEarly() { AfxSetAppName("EarlyName"); }
} g_namesEarly;
// The name as the first test finds it: read before any test runs, since other tests name the program too.
CString g_nameAtStart;
class CReadNameAtStart : public ::testing::Environment {
public:
    void SetUp() override {
        g_nameAtStart = AfxGetAppName();
        AfxSetAppName(nullptr);
    }
};
::testing::Environment* const g_readNameAtStart = ::testing::AddGlobalTestEnvironment(new CReadNameAtStart);
}  // namespace

TEST(MessageBoxTest, TheNameSetByAStaticObjectIsKept) {
    EXPECT_EQ(g_nameAtStart, "EarlyName");
}

TEST(MessageBoxTest, ForwardsToTheInstalledHandlerWithTheProgramsTitle) {
    CRecordingHandler h;
    {
        CUseHandler use(&h);
        AfxSetAppName("Veltora");
        EXPECT_EQ(AfxMessageBox("保存しますか", MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(h.text, "保存しますか");
        EXPECT_EQ(h.caption, "Veltora");
        EXPECT_EQ(h.type, MB_YESNO | MB_ICONQUESTION);
        h.answer = IDOK;
        EXPECT_EQ(AfxShowMessageBox("x", "確認", MB_OK), IDOK);
        EXPECT_EQ(h.caption, "確認");
        AfxSetAppName(nullptr);
        AfxMessageBox("y");
        EXPECT_EQ(h.caption, AfxGetAppName());
        EXPECT_EQ(h.caption, "core_tests") << "without a name set: the executable's";
    }
    EXPECT_EQ(AfxGetMessageBoxHandler(), &CMessageBoxDriver::Instance());
}

TEST(MessageBoxTest, AButtonSetsAnswersAndDefault) {
    struct {
        UINT type;
        std::vector<int> answers;
        int def;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONSTOP, {IDYES, IDNO, IDCANCEL}, IDYES},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, {IDRETRY, IDCANCEL}, IDCANCEL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxAnswers(c.type), c.answers) << c.type;
        EXPECT_EQ(MessageBoxDefaultAnswer(c.type), c.def) << c.type;
    }
}

// Code that asks with no handler installed is a programming error: it never gets a silent answer.
TEST(MessageBoxDeathTest, NoHandlerInstalledEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            AfxSetMessageBoxHandler(nullptr);
            AfxMessageBox("続行しますか", MB_YESNO);
        },
        "no message box handler installed");
}

// In tests, a box that needs an answer and has none queued fails the test.
TEST(MessageBoxTest, TheDriverFailsAnUnansweredQuestion) {
    CMessageBoxDriver& d = CMessageBoxDriver::Instance();
    EXPECT_EQ(AfxMessageBox("お知らせ", MB_OK), IDOK);
    EXPECT_NONFATAL_FAILURE(AfxMessageBox("削除しますか", MB_YESNO | MB_DEFBUTTON2), "no answer queued");
    d.AnswerMessageBox(IDRETRY);
    EXPECT_NONFATAL_FAILURE(AfxMessageBox("削除しますか", MB_YESNO), "not a button");
    ASSERT_EQ(d.MessageBoxes().size(), 3u);
    EXPECT_EQ(d.MessageBoxes()[1].Buttons(), MB_YESNO);
    d.AnswerMessageBox(IDOK);
    EXPECT_EQ(d.Leftovers().size(), 1u);
    d.Reset();
}
