#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

// Damaged skin files for the parser, made from good ones: the tests run a short, fixed series and
// the benchmarks a long one.
inline QByteArray mutatedSkin(QRandomGenerator &random, const QList<QByteArray> &seeds, int round)
{
    QByteArray input = seeds.at(random.bounded(int(seeds.size())));
    switch (round % 5) {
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
    default: // garbage
        input.resize(random.bounded(4096));
        for (char &c : input) {
            c = char(random.bounded(256));
        }
        break;
    }
    return input;
}
