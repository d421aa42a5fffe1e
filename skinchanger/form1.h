#pragma once

#include "platform/skinlibrary.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace common {
class FileList;
}

namespace skinchanger {

class LinkLabel;

// The skin changer's window: previews a skin from Vovu/ on itself and makes it the current skin.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    // Creates the window and runs its load step: current skin, skin list, current-skin path.
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    static QString caption();
    // The folder of the skins, with its trailing separator.
    static QString skinsFolder();
    // The file the programs read their skin from.
    static QString currentSkinFile();

    LinkLabel *const Label1;
    common::FileList *const File1;
    QPushButton *const Command1;
    QPushButton *const Command2;
    QPushButton *const Command3;
    LinkLabel *const Label2;
    QLineEdit *const Text1;
    QLineEdit *const Text2;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    void previewChosenSkin();
    void makeChosenSkinCurrent();
    void quit();
    void refreshSkinList();
    void openMakersSite();

    // The skin changer binds the library under its own name, beside the program.
    platform::SkinLibrary m_skinLibrary;
};

} // namespace skinchanger
