list(APPEND TONVELA_SOURCES
    shell/App.cpp shell/App.h
    shell/AppShell.cpp shell/AppShell.h
    shell/AppStateNotifier.cpp shell/AppStateNotifier.h
    shell/AppTheme.cpp shell/AppTheme.h
    shell/DeploymentSettings.cpp shell/DeploymentSettings.h
    shell/Logging.cpp shell/Logging.h
    shell/ModelRegistry.cpp shell/ModelRegistry.h
    shell/Ports.h
    shell/Preferences.cpp shell/Preferences.h
    shell/QuickPorts.cpp shell/QuickPorts.h
    shell/Result.h
    shell/RouteArguments.h
    shell/Routes.cpp shell/Routes.h
    shell/StartupProbe.cpp shell/StartupProbe.h
    shell/TimUtil.cpp shell/TimUtil.h
)
list(APPEND TONVELA_QML_FILES
    shell/Main.qml
    shell/AppContent.qml
    shell/Spinner.qml
    shell/RoutePage.qml
    shell/WaitingScreen.qml
    shell/DialogHost.qml
    shell/ToastHost.qml
    shell/Icon.qml
    shell/Icons.qml
)
set_source_files_properties(shell/Icons.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
