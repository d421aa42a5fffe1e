// The skin parser's long fuzz run: the tests run a short fixed series of damaged skin files; this
// runs the same kinds of damage for as long as asked, and applies every file the parser accepts.
//
//   lunvale-zavfuzz SKINS_FOLDER [ROUNDS] [SEED]
//
// Exits with 1 at the first input that gives an internal error, an accepted skin without its
// name or palette, or an accepted skin that makes a small window huge, and leaves that input in
// zavfuzz-finding.zav.

#include "support/zavmutator.h"
#include "zavskin/zavskin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

int report(const QByteArray &input, const char *what)
{
    QFile finding(QStringLiteral("zavfuzz-finding.zav"));
    if (finding.open(QIODevice::WriteOnly)) {
        finding.write(input);
    }
    std::fprintf(stderr, "lunvale-zavfuzz: %s; the input is in zavfuzz-finding.zav\n", what);
    return 1;
}

// A small window of the kinds of controls the programs have, laid out under the applied skin.
bool staysSmall()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("标签")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPushButton(QStringLiteral("确定")));
    window.adjustSize();
    return window.width() <= 4096 && window.height() <= 4096;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lunvale-zavfuzz SKINS_FOLDER [ROUNDS] [SEED]\n");
        return 2;
    }
    const QDir skins(QString::fromLocal8Bit(argv[1]));
    const long rounds = argc > 2 ? std::atol(argv[2]) : 200000;
    const quint32 seed = argc > 3 ? quint32(std::atol(argv[3])) : 1;

    QList<QByteArray> seeds;
    for (const QFileInfo &entry : skins.entryInfoList({QStringLiteral("*.zav")}, QDir::Files)) {
        QFile file(entry.filePath());
        if (file.open(QIODevice::ReadOnly)) {
            seeds << file.readAll();
        }
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "lunvale-zavfuzz: no skins in %s\n", argv[1]);
        return 2;
    }

    QRandomGenerator random(seed);
    long accepted = 0;
    QElapsedTimer timer;
    timer.start();
    for (long round = 0; round < rounds; ++round) {
        const QByteArray input = mutatedSkin(random, seeds, int(round % 1000000));
        const zavskin::Parsed parsed = zavskin::parse(input);
        if (parsed.ok()) {
            ++accepted;
            if (parsed.skin.name.isEmpty() || parsed.skin.colours.size() < 8) {
                return report(input, "an accepted skin lacks its name or palette");
            }
            if (zavskin::apply(parsed.skin) != zavskin::Status::Ok) {
                return report(input, "an accepted skin could not be applied");
            }
            if (!staysSmall()) {
                return report(input, "an accepted skin makes a small window huge");
            }
        } else if (parsed.status == zavskin::Status::Internal) {
            return report(input, "internal error");
        }
    }
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("| %ld | %u | %ld | %.1f | %.0f |\n", rounds, seed, accepted, seconds, rounds / seconds);
    return 0;
}
