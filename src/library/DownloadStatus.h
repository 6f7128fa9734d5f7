#pragma once

#include <QtCore/qobjectdefs.h>

// The states a download request reports, in the order they normally come.
namespace DownloadStatusNs {
Q_NAMESPACE
enum class DownloadStatus { queued, started, paused, resumed, cancelled, finished };
Q_ENUM_NS(DownloadStatus)
} // namespace DownloadStatusNs
using DownloadStatus = DownloadStatusNs::DownloadStatus;
