/*
 * Gathers the endpoint rows into one list as their constructors run, and answers lookups by name
 * and status checks for callers.
 */
#include "api/ApiEndpoints.h"

namespace ApiEndpoints {

namespace {
// A function-local static, so the list exists before the first row appends itself during static
// initialization.
QList<const ApiEndpoint *> &rows()
{
    static QList<const ApiEndpoint *> list;
    return list;
}
} // namespace

ApiEndpointRow::ApiEndpointRow(ApiEndpoint row, Result<Done> (*answerCheck)(const QJsonObject &))
    : ApiEndpoint(row)
{
    check = answerCheck;
    rows().append(this);
}

const QList<const ApiEndpoint *> &all()
{
    return rows();
}

const ApiEndpoint *find(QStringView name)
{
    for (const ApiEndpoint *e : all()) {
        if (name == e->name)
            return e;
    }
    return nullptr;
}

bool acceptsStatus(const ApiEndpoint &endpoint, int status)
{
    return endpoint.only200 ? status == 200 : (status >= 200 && status <= 299);
}

} // namespace ApiEndpoints
