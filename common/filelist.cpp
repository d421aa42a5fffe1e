#include "common/filelist.h"

#include "common/failure.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace common {

namespace {

// Runs of digits compare by their value, everything else as the locale orders it, ignoring case:
// "page9" comes before "page10". Names the collator holds equal ("a7" and "A07") keep one order
// whatever order the folder gave them.
bool naturalLess(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

} // namespace

FileList::FileList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A mouse choice is reported once, at the release, so a message box never opens mid-press.
    // Only a selected file is a choice: the focus alone makes the first row current, unselected.
    // The selection, not the current row: Space selects the current row without moving it.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling && !m_pressing && !fileName().isEmpty()) {
            emit chosen();
        }
    });
    // Read at the first refresh, not here: sorting the names wakes the locale's collation data,
    // which costs a browser start several milliseconds for a list nobody has looked at yet.
    m_path = QDir::currentPath();
}

void FileList::setSuffix(const QString &suffix)
{
    m_suffix = suffix;
    if (m_listed) {
        fill(m_path, fileName());
    }
}

void FileList::setIncludesHidden(bool include)
{
    m_includesHidden = include;
    if (m_listed) {
        fill(m_path, fileName());
    }
}

void FileList::setPath(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        throw Failure(QStringLiteral("找不到文件夹 %1").arg(folder));
    }
    fill(QDir(folder).absolutePath(), QString());
}

void FileList::refresh()
{
    fill(m_path, fileName());
}

QString FileList::fileName() const
{
    const QListWidgetItem *item = currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void FileList::fill(const QString &folder, const QString &keepSelected)
{
    m_filling = true;
    m_listed = true;
    m_path = folder;
    clear();
    QStringList names;
    // Links are not listed: neither deleting a bookmark nor copying a skin goes through one.
    const QDir::Filters filters
        = QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks | (m_includesHidden ? QDir::Hidden : QDir::Filters());
    for (const QFileInfo &entry : QDir(folder).entryInfoList(filters)) {
        const QString name = entry.fileName();
        if (entry.isFile() && (m_includesHidden || !name.startsWith(u'.'))
            && name.endsWith(m_suffix, Qt::CaseInsensitive)) {
            names << name;
        }
    }
    std::sort(names.begin(), names.end(), naturalLess);
    addItems(names);
    if (!keepSelected.isEmpty()) {
        const QList<QListWidgetItem *> found = findItems(keepSelected, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!found.isEmpty()) {
            setCurrentItem(found.first());
        }
    }
    m_filling = false;
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    // With nothing selected yet, the row the focus alone made current is the keyboard's first
    // choice: a step up or down chooses it instead of stepping past it, and a jump that goes
    // nowhere, as Home on the first row, chooses it too.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    const bool step = plain && (key == Qt::Key_Up || key == Qt::Key_Down);
    const bool jump
        = plain && (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
    if (step && currentItem() && selectedItems().isEmpty()) {
        setCurrentItem(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
    if (jump && currentItem() && selectedItems().isEmpty()) {
        setCurrentItem(currentItem());
    }
}

void FileList::mousePressEvent(QMouseEvent *event)
{
    m_rowBeforePress = currentRow();
    m_pressing = true;
    QListWidget::mousePressEvent(event);
}

void FileList::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (!m_pressing) {
        return;
    }
    m_pressing = false;
    const QListWidgetItem *released = itemAt(event->position().toPoint());
    const bool moved = currentRow() != m_rowBeforePress;
    if (!fileName().isEmpty() && (moved || (released && released == currentItem()))) {
        emit chosen();
    }
}

void FileList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (itemAt(event->position().toPoint())) {
        emit doubleClicked();
    }
}

} // namespace common
