#pragma once

#include "browser/window/toolbarcontrols.h"

#include <QObject>

namespace browser {

// Lights the toolbar's picture buttons and the address-box frame under the pointer, shows a border
// while a button is held down, and puts the normal pictures back when the pointer is over the bare window.
// No record is kept of what is lit: every report applies its rule in full.
class HoverPictures : public QObject
{
    Q_OBJECT
public:
    HoverPictures(const ToolbarControls &controls, QObject *parent);

    // The pointer moved over the part of the window that no visible control covers.
    void pointerOverBareWindow();

private:
    void lightFrame();

    const ToolbarControls &m_controls;
};

} // namespace browser
