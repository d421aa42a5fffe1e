#pragma once

#include <QListWidget>
#include <QString>

namespace common {

// A list of the files of one folder: regular files only, no hidden ones unless asked, in a natural,
// locale-aware order, optionally only those whose names end in one suffix (in any case).
class FileList : public QListWidget
{
    Q_OBJECT
public:
    // Starts on the process's current folder, and empty until it is first pointed or refreshed.
    explicit FileList(QWidget *parent = nullptr);

    // Only names ending in this suffix are listed; empty lists every file.
    void setSuffix(const QString &suffix);

    // Names beginning with "." are left out unless this is on.
    void setIncludesHidden(bool include);

    // A folder that does not exist is a failure; the list then keeps its folder and its entries.
    void setPath(const QString &folder);
    QString path() const { return m_path; }

    // Reads the folder again, keeping the selected name selected while it is still there.
    // A folder that has gone away leaves the list empty.
    void refresh();

    // The selected file's name; empty when nothing is selected.
    QString fileName() const;

signals:
    // A file was chosen: a click on a file, or a file selected from the keyboard (moved to, or
    // selected with Space). A current row that is not selected, as the focus alone leaves it, is no
    // choice.
    void chosen();
    void doubleClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fill(const QString &folder, const QString &keepSelected);

    QString m_path;
    QString m_suffix;
    bool m_includesHidden = false;
    bool m_filling = false;
    bool m_listed = false;
    bool m_pressing = false;
    int m_rowBeforePress = -1;
};

} // namespace common
