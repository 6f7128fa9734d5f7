/*
 * Defines the logging categories, one for each area of the program. Their default threshold is
 * info, so debug messages stay silent until a logging rule enables them.
 */
#include "shell/Logging.h"

Q_LOGGING_CATEGORY(lcShell, "tonvela.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCatalogue, "tonvela.catalogue", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLibrary, "tonvela.library", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDatabase, "tonvela.database", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlayer, "tonvela.player", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLyrics, "tonvela.lyrics", QtInfoMsg)
Q_LOGGING_CATEGORY(lcVideo, "tonvela.video", QtInfoMsg)
Q_LOGGING_CATEGORY(lcComments, "tonvela.comments", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAccounts, "tonvela.accounts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMore, "tonvela.more", QtInfoMsg)
