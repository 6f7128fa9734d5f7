#pragma once

#include "shell/Result.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

class QProcessEnvironment;

// Where this installation's service lives: the server, the web site, the
// contact address, the store page of the mobile app and the Google sign-in
// settings. Each value comes from, in order: the command line, the
// environment, the config file, the built-in default (the local reference
// service). Nothing secret is built in: a public client id at most.
struct DeploymentSettings
{
    Q_GADGET
    QML_VALUE_TYPE(deploymentSettings)
    Q_PROPERTY(QUrl server MEMBER server CONSTANT)
    Q_PROPERTY(QUrl website MEMBER website CONSTANT)
    Q_PROPERTY(QString contactEmail MEMBER contactEmail CONSTANT)
    Q_PROPERTY(QUrl store MEMBER store CONSTANT)
    Q_PROPERTY(QString googleClientId MEMBER googleClientId CONSTANT)
    Q_PROPERTY(QUrl redirect MEMBER redirect CONSTANT)
    Q_PROPERTY(QUrl googleAuthUrl MEMBER googleAuthUrl CONSTANT)
    Q_PROPERTY(QUrl googleTokenUrl MEMBER googleTokenUrl CONSTANT)
    Q_PROPERTY(QUrl googleUserInfoUrl MEMBER googleUserInfoUrl CONSTANT)
    Q_PROPERTY(QUrl youtubeEmbed MEMBER youtubeEmbed CONSTANT)
    Q_PROPERTY(QUrl termsUrl READ termsUrl CONSTANT)

public:
    QUrl server;   // base address; endpoints are below "/tonvela/"
    QUrl website;  // the terms page is this followed by "/terms"
    QString contactEmail;
    QUrl store;    // the mobile app's store page, named in the share text
    QString googleClientId;
    QUrl redirect; // where Google sends the browser back after sign-in
    QUrl googleAuthUrl;
    QUrl googleTokenUrl;
    QUrl googleUserInfoUrl;
    QUrl youtubeEmbed; // a YouTube video id is appended to this path

    static constexpr const char *defaultServer = "http://127.0.0.1:8470";
    static constexpr const char *defaultYoutubeEmbed = "https://www.youtube.com/embed/";

    QUrl termsUrl() const;

    // Reads every value. `arguments` excludes the program name; options it
    // does not know are left, in order, in `remaining`. Fails with a message
    // for the user on a missing option value, an unreadable config file or a
    // malformed address.
    static Result<DeploymentSettings> load(const QStringList &arguments, const QProcessEnvironment &environment,
                                           QStringList *remaining = nullptr);
    // The same with the process's environment.
    static Result<DeploymentSettings> load(const QStringList &arguments, QStringList *remaining = nullptr);

    // "<config>/Tonvela/deployment.ini".
    static QString defaultConfigPath();
    // One line per option, for --help texts.
    static QString optionsHelp();

    bool operator==(const DeploymentSettings &) const = default;
};
