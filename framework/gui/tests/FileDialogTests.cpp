// The file dialog as a clerk meets it, in Japanese: the size, type and date of each file show whole
// in their columns, and the name column takes the rest of the list.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QCoreApplication>
#include <QTreeView>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/Paths.h"
#include "gui/FileDialog.h"
#include "gui/GuiPrivate.h"
#include "gui/WinApp.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/Waiting.h"

namespace {

TEST(FileDialog, SizeTypeAndDateShowWholeAndTheNameTakesTheRest) {
    AfxLoadJapaneseQtTexts();
    const RECT screen{0, 0, 1366, 768}, work{0, 0, 1366, 728};
    AfxSetScreenForTest(&screen, &work);
    struct Restore {
        ~Restore() { AfxSetScreenForTest(nullptr, nullptr); }
    } restore;
    TempFolder dir;
    WriteBytes(dir / "共通処理_書類作成_受任通知（個人）_任意整理用.rtf", std::string(1500, 'x'));
    WriteBytes(dir / "債権者一覧表.xlsx", std::string(123456, 'x'));
    WriteBytes(dir / "写真.jpg", "x");
    std::filesystem::create_directories(dir / "過去の書類");
    const CString folder = dir.Path();
    for (BOOL open : {TRUE, FALSE}) {
        SCOPED_TRACE(open);
        CFileDialog d(open, nullptr, nullptr, OFN_HIDEREADONLY, "All|*.*||");
        d.m_ofn.lpstrInitialDir = folder.GetString();
        std::unique_ptr<QFileDialog> q(gui::NewQtFileDialog(d, nullptr));
        q->setOption(QFileDialog::DontUseNativeDialog);
        q->setViewMode(QFileDialog::Detail);
        q->show();
        auto* view = q->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        // The folder is read on a thread of the model's own.
        CUiDriver::PumpUntil([&] { return model->rowCount(view->rootIndex()) >= 4; });
        ASSERT_EQ(model->rowCount(view->rootIndex()), 4);
        CUiDriver::Pump();
        QHeaderView* header = view->header();
        const int pad = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const int headerPad = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 1; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const QString head = model->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(header->fontMetrics().horizontalAdvance(head) + headerPad, header->sectionSize(c)) << head.toStdString();
            for (int row = 0; row < 4; ++row) {
                const QString text = model->index(row, c, view->rootIndex()).data().toString();
                EXPECT_LE(view->fontMetrics().horizontalAdvance(text) + pad, header->sectionSize(c))
                    << head.toStdString() << ": " << text.toStdString();
            }
        }
        // A folder's type in Japanese, as the column's heading (a file's type is its kind as the desktop names it).
        std::map<QString, QString> types;
        for (int row = 0; row < 4; ++row)
            types[model->index(row, 0, view->rootIndex()).data().toString()] =
                model->index(row, 2, view->rootIndex()).data().toString();
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("タイプ"));
        EXPECT_EQ(types[QString::fromUtf8("過去の書類")], QString::fromUtf8("フォルダ"));
        // The columns fill the list, the name taking what the others leave.
        EXPECT_EQ(header->length(), view->viewport()->width());
        EXPECT_GT(header->sectionSize(0), header->sectionSize(1));
        // On a laptop's screen the name a document is made under shows whole too.
        const QString made = QString::fromUtf8("共通処理_書類作成_受任通知（個人）_任意整理用.rtf");
        EXPECT_LE(view->fontMetrics().horizontalAdvance(made) + pad + view->iconSize().width() + view->indentation(),
                  header->sectionSize(0));
        EXPECT_LE(q->width(), 1366);
        if (open) q->grab().save(CUiDriver::ScreenshotPath("file-dialog.png").GetString());
        q->close();
    }
}


// The rows of a file dialog's list once its folder has been read (the model reads on a thread of its
// own): each file's name and its size text.
std::map<QString, QString> ListedSizes(QFileDialog& q, int expected) {
    auto* view = q.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return {};
    QAbstractItemModel* model = view->model();
    // The folder is listed by another thread: wait for its rows, not for a fixed time.
    WaitUntil([&] {
        QCoreApplication::processEvents();
        return model->rowCount(view->rootIndex()) >= expected;
    });
    std::map<QString, QString> sizes;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        sizes[model->index(row, 0, view->rootIndex()).data().toString()] =
            model->index(row, 1, view->rootIndex()).data().toString();
    return sizes;
}

// A name handed over with its folder, the folder joined by either separator (a folder of this system
// takes "/", a stored one "\\"), opens the dialog in that folder with the bare name, not in the folder
// above with the folder in the name box; the list gives every size in one form.
TEST(FileDialog, ANameWithItsFolderOpensThereAndSizesShowInOneForm) {
    AfxLoadJapaneseQtTexts();
    TempFolder dir;
    std::filesystem::create_directories(dir / "TEMPLATE");
    WriteBytes(dir / "TEMPLATE/短い.txt", std::string(97, 'x'));
    WriteBytes(dir / "TEMPLATE/中.txt", std::string(1034, 'x'));
    WriteBytes(dir / "TEMPLATE/長い.txt", std::string(123456, 'x'));
    const CString templ = dir.Path("TEMPLATE");
    // 表 (CP932 0x95 0x5C): its second byte is no separator, at the end of a folder or in a name.
    std::filesystem::create_directories(dir / "表/TEMPLATE");
    WriteBytes(dir / "表/TEMPLATE/表.txt", "x");
    const CString hyo = dir.Path("\x95\x5C"), hyoTempl = dir.Path("\x95\x5C/TEMPLATE");
    struct Case {
        const char* what;
        CString fileName;
        const char* initialDir;
        std::string folder;
        std::string name = "*.txt";
    } cases[] = {
        {"joined as this system joins", WithSeparator(templ) + "*.txt", nullptr, dir / "TEMPLATE"},
        {"joined with a backslash", templ + "\\*.txt", nullptr, dir / "TEMPLATE"},
        {"the name's folder wins", templ + "\\*.txt", "/", dir / "TEMPLATE"},
        {"a bare name in the initial folder", "*.txt", nullptr, dir.Native()},
        {"a folder ending in 0x5C, joined as this system joins", WithSeparator(hyo) + "*.txt", nullptr, dir / "表"},
        {"a folder ending in 0x5C, joined with a backslash", hyo + "\\*.txt", nullptr, dir / "表"},
        {"below a folder ending in 0x5C", WithSeparator(hyoTempl) + "*.txt", nullptr, dir / "表/TEMPLATE"},
        {"a name holding 0x5C in the initial folder", "\x95\x5C.txt", hyoTempl.GetString(), dir / "表/TEMPLATE", "表.txt"},
    };
    const CString root = dir.Path();
    cases[3].initialDir = root.GetString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileDialog d(TRUE, nullptr, c.fileName, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All|*.*||");
        d.m_ofn.lpstrInitialDir = c.initialDir;
        std::unique_ptr<QFileDialog> q(gui::NewQtFileDialog(d, nullptr));
        q->setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(q->directory().absolutePath().toStdString(), c.folder);
        auto* nameBox = q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameBox, nullptr);
        EXPECT_EQ(nameBox->text().toStdString(), c.name);
    }

    CFileDialog d(TRUE, nullptr, WithSeparator(templ) + "*.*", OFN_HIDEREADONLY, "All|*.*||");
    std::unique_ptr<QFileDialog> q(gui::NewQtFileDialog(d, nullptr));
    q->setOption(QFileDialog::DontUseNativeDialog);
    q->setViewMode(QFileDialog::Detail);
    q->show();
    const std::map<QString, QString> expected = {{QString::fromUtf8("短い.txt"), "1 KB"},
                                                 {QString::fromUtf8("中.txt"), "2 KB"},
                                                 {QString::fromUtf8("長い.txt"), "121 KB"}};
    EXPECT_EQ(ListedSizes(*q, 3), expected);
    q->close();

    const std::pair<long long, const char*> sizes[] = {
        {0, "0 KB"}, {1, "1 KB"}, {1024, "1 KB"}, {1025, "2 KB"}, {1234567890, "1,205,633 KB"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(FileSizeText(bytes), CString(text)) << bytes;
}

}  // namespace
