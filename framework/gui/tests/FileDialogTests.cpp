// The file dialog as a clerk meets it, in Japanese: the size, type and date of each file show whole
// in their columns, and the name column takes the rest of the list.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTreeView>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "gui/FileDialog.h"
#include "gui/GuiPrivate.h"
#include "gui/WinApp.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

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

}  // namespace
