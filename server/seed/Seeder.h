#pragma once

#include <QString>
#include <QStringList>

namespace tvs::seed {

struct Report
{
    bool ok = true;
    double seconds = 0;
    double audioSeconds = 0;
    double mainSeconds = 0;
    int tracks = 0;
    int variants = 0;
    int variantsMade = 0;
    int videos = 0;
    int videosMade = 0;
    QStringList errors;
    QString summary() const;
};

// The catalogue of this seed version is in the database and on disk.
bool isComplete();
// Makes whatever is missing: files already made for the same recipe are kept.
Report run();

} // namespace tvs::seed

namespace tvs {
QString randomDemoPassword();
}
