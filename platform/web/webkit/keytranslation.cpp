/*
 * Turns a GDK key value and modifier mask into a Qt key combination. Modifiers come from the mask
 * bits. The key comes from the fixed table of named keys first, then the function-key range, then
 * the key's Unicode character in upper case.
 */
#include "platform/web/webkit/keytranslation.h"

#include <QChar>

// Last: its X headers define names that Qt's headers use.
#include "platform/web/webkit/gtkheaders.h"

#include <utility>

namespace platform {

namespace {

// Several GDK keys share one Qt key: keypad Tab becomes Tab, ISO_Left_Tab becomes Backtab, keypad
// Enter stays distinct from Return.
constexpr std::pair<unsigned, Qt::Key> namedKeys[] = {
    {GDK_KEY_Escape, Qt::Key_Escape},
    {GDK_KEY_Tab, Qt::Key_Tab},
    {GDK_KEY_KP_Tab, Qt::Key_Tab},
    {GDK_KEY_ISO_Left_Tab, Qt::Key_Backtab},
    {GDK_KEY_BackSpace, Qt::Key_Backspace},
    {GDK_KEY_Return, Qt::Key_Return},
    {GDK_KEY_KP_Enter, Qt::Key_Enter},
    {GDK_KEY_Insert, Qt::Key_Insert},
    {GDK_KEY_Delete, Qt::Key_Delete},
    {GDK_KEY_Home, Qt::Key_Home},
    {GDK_KEY_End, Qt::Key_End},
    {GDK_KEY_Left, Qt::Key_Left},
    {GDK_KEY_Up, Qt::Key_Up},
    {GDK_KEY_Right, Qt::Key_Right},
    {GDK_KEY_Down, Qt::Key_Down},
    {GDK_KEY_Page_Up, Qt::Key_PageUp},
    {GDK_KEY_Page_Down, Qt::Key_PageDown},
    {GDK_KEY_KP_Add, Qt::Key_Plus},
    {GDK_KEY_KP_Subtract, Qt::Key_Minus},
    {GDK_KEY_KP_0, Qt::Key_0},
    {GDK_KEY_Menu, Qt::Key_Menu},
};

Qt::KeyboardModifiers modifiersOf(unsigned state)
{
    Qt::KeyboardModifiers modifiers;
    if (state & GDK_SHIFT_MASK) {
        modifiers |= Qt::ShiftModifier;
    }
    if (state & GDK_CONTROL_MASK) {
        modifiers |= Qt::ControlModifier;
    }
    if (state & GDK_MOD1_MASK) {
        modifiers |= Qt::AltModifier;
    }
    // Super and Meta both become Qt's Meta.
    if (state & (GDK_SUPER_MASK | GDK_META_MASK)) {
        modifiers |= Qt::MetaModifier;
    }
    return modifiers;
}

Qt::Key keyOf(unsigned keyval)
{
    for (const auto &[gdkKey, qtKey] : namedKeys) {
        if (gdkKey == keyval) {
            return qtKey;
        }
    }
    // The F keys run contiguously in both sets, so F5 gives Key_F1 + 4, which is Key_F5.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35) {
        return Qt::Key(Qt::Key_F1 + int(keyval - GDK_KEY_F1));
    }
    // Letters, digits and signs: Qt names them by their upper-case character.
    const char32_t character = gdk_keyval_to_unicode(keyval);
    // Control characters and DEL are left out; a key with no character gets 0 and ends as
    // Key_unknown. For example, 'a' becomes 'A', Qt::Key_A. Space is handled on its own, since it
    // fails this test.
    if (character > 0x20 && character != 0x7f) {
        const char32_t upper = QChar::toUpper(character);
        return Qt::Key(upper);
    }
    if (character == 0x20) {
        return Qt::Key_Space;
    }
    return Qt::Key_unknown;
}

} // namespace

QKeyCombination qtKeyFromGdk(unsigned keyval, unsigned state)
{
    return QKeyCombination(modifiersOf(state), keyOf(keyval));
}

} // namespace platform
