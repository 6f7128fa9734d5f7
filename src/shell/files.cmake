list(APPEND TONVELA_SOURCES
    shell/Alerts.h
    shell/AppShell.cpp shell/AppShell.h
    shell/AppStateNotifier.cpp shell/AppStateNotifier.h
    shell/AppTheme.cpp shell/AppTheme.h
    shell/DeploymentSettings.cpp shell/DeploymentSettings.h
    shell/DialogAlerts.cpp shell/DialogAlerts.h
    shell/DriverPreload.cpp shell/DriverPreload.h
    shell/EventBus.cpp shell/EventBus.h
    shell/HeapTrim.cpp shell/HeapTrim.h
    shell/Img.cpp shell/Img.h
    shell/Logging.cpp shell/Logging.h
    shell/MediaLibrary.cpp shell/MediaLibrary.h
    shell/ModelRegistry.cpp shell/ModelRegistry.h
    shell/MyColors.cpp shell/MyColors.h
    shell/PictureStore.cpp shell/PictureStore.h
    shell/Navigator.h
    shell/PendingReply.h
    shell/Ports.h
    shell/Preferences.cpp shell/Preferences.h
    shell/QuickToasts.cpp shell/QuickToasts.h
    shell/Result.h
    shell/RouteArguments.h
    shell/ScreenAwake.cpp shell/ScreenAwake.h
    shell/ShaderSeed.cpp shell/ShaderSeed.h
    shell/SignalOrGone.h
    shell/Routes.cpp shell/Routes.h
    shell/StackNavigator.cpp shell/StackNavigator.h
    shell/StartupProbe.cpp shell/StartupProbe.h
    shell/TabOrder.cpp shell/TabOrder.h
    shell/TextStyles.cpp shell/TextStyles.h
    shell/TimUtil.cpp shell/TimUtil.h
    shell/WarmUpMarker.cpp shell/WarmUpMarker.h
    shell/Toasts.h
    shell/UserStore.h
    shell/Userdata.h
)
# Used only by the media outputs: in the media module (src/CMakeLists.txt).
list(APPEND TONVELA_MEDIA_SOURCES
    shell/MediaHttp.cpp shell/MediaHttp.h
)
list(APPEND TONVELA_QML_FILES
    shell/AppContent.qml
    shell/CachedImage.qml
    shell/DialogHost.qml
    shell/FocusFollower.qml
    shell/FocusRing.qml
    shell/FocusKeys.qml
    shell/Icon.qml
    shell/Icons.qml
    shell/Main.qml
    shell/MarqueeWidget.qml
    shell/MessageDialog.qml
    shell/ProgressDialog.qml
    shell/RoutePage.qml
    shell/ShaderWarmUp.qml
    shell/Spinner.qml
    shell/ToastHost.qml
    shell/WaitingScreen.qml
)
set_source_files_properties(shell/Icons.qml shell/FocusKeys.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
