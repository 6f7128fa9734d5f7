// Writes rows as fast as it can and prints each id once its insert has completed.
// The crash test kills it at a random moment.
#include "library/SQLiteDbProvider.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SQLiteDbProvider db;
    for (int i = 0;; ++i) {
        auto f = db.insert(QStringLiteral("INSERT INTO playlists (title, type) VALUES (?, ?)"),
                           {QStringLiteral("burst %1").arg(i), QStringLiteral("audio")});
        f.waitForFinished();
        const auto r = f.result();
        if (!r.ok()) {
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(r.error().message));
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(*r));
        std::fflush(stdout);
    }
}
