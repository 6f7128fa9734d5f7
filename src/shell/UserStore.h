#pragma once

#include "shell/Result.h"
#include "shell/Userdata.h"

#include <QFuture>

#include <optional>

// Where the signed-in user is kept between runs. The local library implements
// it; the shell only knows this much of it.
class UserStore
{
public:
    virtual ~UserStore() = default;

    virtual QFuture<Result<qint64>> insertUser(const Userdata &user) = 0;
    virtual QFuture<Result<std::optional<Userdata>>> getUserData() = 0;
    // Issued only: callers do not wait for it.
    virtual void deleteUserData() = 0;
};
