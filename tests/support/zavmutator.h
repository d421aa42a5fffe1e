#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

// Damaged skin files for the parser, made from good ones: the tests run a short, fixed series and
// the benchmarks a long one.
inline QByteArray mutatedSkin(QRandomGenerator &random, const QList<QByteArray> &seeds, int round)
{
    QByteArray input = seeds.at(random.bounded(int(seeds.size())));
    switch (round % 6) {
    case 0: // flipped bytes
        for (int n = random.bounded(1, 8); n > 0; --n) {
            input[random.bounded(int(input.size()))] = char(random.bounded(256));
        }
        break;
    case 1: // truncated
        input.truncate(random.bounded(int(input.size()) + 1));
        break;
    case 2: // a slice moved elsewhere
        input.insert(random.bounded(int(input.size())), input.mid(random.bounded(int(input.size())), 64));
        break;
    case 3: // a structural character repeated or removed
        input.replace(QByteArray(1, "{}=[]#;\n:"[random.bounded(9)]), random.bounded(2) ? "" : "{{");
        break;
    case 4: { // a rule setting a length, often far beyond what a window could hold
        static const char *const properties[]
            = {"min-width", "min-height", "width",     "max-height", "padding", "margin-left",
               "border",    "spacing",    "icon-size", "font-size",  "font",    "border-radius"};
        static const char *const units[] = {"px", "pt", "em", "", "mm", "e9px"};
        static const char *const selectors[] = {"*", "QWidget", "QPushButton", "QLabel, QLineEdit"};
        const int magnitude = random.bounded(6);
        const qint64 amount = random.bounded(1 << (4 * magnitude)) - (random.bounded(8) == 0 ? 40000 : 0);
        if (input.indexOf("[style]") < 0) {
            input += "\n[style]\n";
        }
        input += QByteArray("\n") + selectors[random.bounded(4)] + " { " + properties[random.bounded(12)] + ": "
            + QByteArray::number(amount) + units[random.bounded(6)] + "; }\n";
        break;
    }
    default: // garbage
        input.resize(random.bounded(4096));
        for (char &c : input) {
            c = char(random.bounded(256));
        }
        break;
    }
    return input;
}
