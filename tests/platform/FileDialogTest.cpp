#include "platform/Seams.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QListView>
#include <QLocale>
#include <QTranslator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The texts of the named entry's row, column by column, as the dialog's list
// shows them once it has read the folder.
QStringList rowOf(const QFileDialog &dialog, const QString &path)
{
    const auto *files = dialog.findChild<QFileSystemModel *>();
    const QAbstractProxyModel *shown = dialog.proxyModel();
    if (!files || !shown)
        return {};
    QStringList texts;
    for (int tries = 0; tries < 200; ++tries) {
        const QModelIndex index = shown->mapFromSource(files->index(path));
        texts.clear();
        for (int c = 0; index.isValid() && c < shown->columnCount(index.parent()); ++c)
            texts << index.siblingAtColumn(c).data().toString();
        if (texts.size() == 4 && !texts[2].isEmpty() && !texts[3].isEmpty())
            break;
        QTest::qWait(20);
    }
    return texts;
}

} // namespace

// The system here speaks English (its locale is C): the columns of the file
// dialogs must not follow it.
TEST(FileDialog, ColumnsSpeakJapaneseWhateverTheSystemsLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"控え"_s));
    QFile file(dir.filePath(u"20261212.qelb"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    const QDateTime changed = QFileInfo(file).lastModified();

    std::unique_ptr<QFileDialog> dialog(Seams::NewFileDialog(
        nullptr, {Seams::FileDialogKind::Open, u"復元"_s, dir.path(),
                  u"バックアップファイル (*.qelb *.qel)"_s}));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    const QStringList folder = rowOf(*dialog, dir.filePath(u"控え"_s));
    ASSERT_EQ(folder.size(), 4);
    EXPECT_EQ(folder[2], u"フォルダー"_s);
    const QStringList backup = rowOf(*dialog, file.fileName());
    ASSERT_EQ(backup.size(), 4);
    EXPECT_EQ(backup[1], u"3 バイト"_s);
    EXPECT_EQ(backup[3], changed.toString(u"yyyy/MM/dd HH:mm"_s));
}

TEST(FileDialog, ASaveStartsInTheProposedFilesFolderWithItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString proposed = dir.filePath(u"20261212.qelb"_s);
    std::unique_ptr<QFileDialog> dialog(Seams::NewFileDialog(
        nullptr,
        {Seams::FileDialogKind::Save, QString(), proposed, u"バックアップファイル (*.qelb)"_s}));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles()[0]).fileName(), u"20261212.qelb"_s);
}

// The places at the left (the computer, the home folder) read whole in the
// Japanese the program speaks, whose コンピュータ is wider than the first
// width of the dialog's splitter.
TEST(FileDialog, PlacesShowTheirNamesWhole)
{
    QTranslator japanese;
    ASSERT_TRUE(japanese.load(QLocale(QLocale::Japanese, QLocale::Japan), u"qtbase"_s, u"_"_s,
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&japanese);
    std::unique_ptr<QFileDialog> dialog(Seams::NewFileDialog(
        nullptr, {Seams::FileDialogKind::Open, u"復元"_s, QDir::homePath(), QString()}));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto *places = dialog->findChild<QListView *>(u"sidebar"_s);
    ASSERT_NE(places, nullptr);
    ASSERT_GT(places->model()->rowCount(), 0);
    // The widest place with its icon and margins, as the list lays it out.
    EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0));
    dialog.reset();
    QCoreApplication::removeTranslator(&japanese);
}
