/*
 * Checks how platform::qtKeyFromGdk turns a GDK key value and GDK modifier state into a Qt key
 * combination. Each data row pairs one GDK key with its modifiers and the combination the window's
 * shortcuts expect, and the test compares the two as combined integers. The rows cover letters,
 * punctuation typed with Shift, the keypad, function keys, Tab, a Unicode key and a bare modifier.
 */
#include "platform/web/webkit/keytranslation.h"

#include <QTest>

#include <gdk/gdkkeysyms.h>

// WebKit's page hands back the keys it did not take as GDK key values; the window's shortcuts know
// them only by Qt's names.
class TestKeyTranslation : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the GDK key value, the GDK modifier bits and the expected Qt combination as
    // an int from toCombined().
    void gdkKeysAreNamedAsQtNamesThem_data()
    {
        QTest::addColumn<uint>("keyval");
        QTest::addColumn<uint>("state");
        QTest::addColumn<int>("combination");
        constexpr uint ctrl = 1 << 2;  // GDK_CONTROL_MASK
        constexpr uint shift = 1 << 0; // GDK_SHIFT_MASK
        constexpr uint alt = 1 << 3;   // GDK_MOD1_MASK
        // GDK reports the lower-case key value for a letter pressed without Shift, so GDK_KEY_l
        // must still become Qt::Key_L.
        QTest::newRow("Ctrl+L, lower case from the keyboard")
            << uint(GDK_KEY_l) << ctrl << (Qt::CTRL | Qt::Key_L).toCombined();
        QTest::newRow("Ctrl+Shift+T") << uint(GDK_KEY_T) << (ctrl | shift)
                                      << (Qt::CTRL | Qt::SHIFT | Qt::Key_T).toCombined();
        // Shift stays in the result even though it only produced the plus sign, so a shortcut
        // bound to Ctrl+Shift++ can match.
        QTest::newRow("Ctrl and + typed with Shift")
            << uint(GDK_KEY_plus) << (ctrl | shift) << (Qt::CTRL | Qt::SHIFT | Qt::Key_Plus).toCombined();
        QTest::newRow("Ctrl and the keypad's +")
            << uint(GDK_KEY_KP_Add) << ctrl << (Qt::CTRL | Qt::Key_Plus).toCombined();
        QTest::newRow("F5") << uint(GDK_KEY_F5) << 0u << QKeyCombination(Qt::Key_F5).toCombined();
        QTest::newRow("Shift+F3") << uint(GDK_KEY_F3) << shift << (Qt::SHIFT | Qt::Key_F3).toCombined();
        QTest::newRow("F11") << uint(GDK_KEY_F11) << 0u << QKeyCombination(Qt::Key_F11).toCombined();
        QTest::newRow("Alt+Left") << uint(GDK_KEY_Left) << alt << (Qt::ALT | Qt::Key_Left).toCombined();
        QTest::newRow("Alt+Home") << uint(GDK_KEY_Home) << alt << (Qt::ALT | Qt::Key_Home).toCombined();
        // Under X, Shift+Tab arrives as ISO_Left_Tab; it must map to Qt::Key_Backtab and keep
        // Shift.
        QTest::newRow("Shift+Tab as X sends it")
            << uint(GDK_KEY_ISO_Left_Tab) << shift << (Qt::SHIFT | Qt::Key_Backtab).toCombined();
        QTest::newRow("Esc") << uint(GDK_KEY_Escape) << 0u << QKeyCombination(Qt::Key_Escape).toCombined();
        // GDK gives a Unicode character with no named key as 0x1000000 plus its code point, and Qt
        // names it by the code point alone: 0x1004e2d becomes Qt::Key(0x4e2d).
        QTest::newRow("a Chinese character")
            << uint(0x1000000 + 0x4e2d) << 0u << QKeyCombination(Qt::Key(0x4e2d)).toCombined();
        QTest::newRow("a modifier alone is no key")
            << uint(GDK_KEY_Control_L) << 0u << QKeyCombination(Qt::Key_unknown).toCombined();
    }

    void gdkKeysAreNamedAsQtNamesThem()
    {
        QFETCH(uint, keyval);
        QFETCH(uint, state);
        QFETCH(int, combination);
        QCOMPARE(platform::qtKeyFromGdk(keyval, state).toCombined(), combination);
    }
};

// Builds main() without a QApplication, since the translation needs no widgets or event loop.
QTEST_APPLESS_MAIN(TestKeyTranslation)
#include "tst_keytranslation.moc"
