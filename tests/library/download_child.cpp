// A program run that downloads one item: prints "progress N" as it goes and
// "finished" once the entry is stored. The crash test kills it half-way.
#include "api/Media.h"
#include "library/DownloadsModel.h"
#include "library/SQLiteDbProvider.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: download_child ID ADDRESS\n");
        return 2;
    }
    SQLiteDbProvider db;
    Services services;
    services.db = &db;
    services.users = &db;
    DownloadsModel model(services);
    Media m;
    m.id = QByteArray(argv[1]).toLongLong();
    m.title = QStringLiteral("Item");
    m.mediaType = QStringLiteral("audio");
    m.streamUrl = QString::fromUtf8(argv[2]);
    m.http = true;
    // A new entry reads `finished` until its request's first state arrives.
    bool running = false;
    QObject::connect(&model, &DownloadsModel::dataChanged, &app, [&] {
        for (const Downloads &d : model.downloads()) {
            if (d.id != m.id)
                continue;
            if (!d.error.isEmpty()) {
                std::printf("error %s\n", qPrintable(d.error));
                std::fflush(stdout);
                QCoreApplication::exit(1);
            } else if (d.isFinished() && running) {
                std::printf("finished\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            } else if (!d.isFinished()) {
                running = true;
                std::printf("progress %lld\n", static_cast<long long>(d.progress));
                std::fflush(stdout);
            }
        }
    });
    model.initDownloads(Downloads::mapCurrentDownloadMedia(m, m.streamUrl, {}, {}));
    return app.exec();
}
