list(APPEND TONVELA_SOURCES
    accounts/Onboarder.cpp accounts/Onboarder.h
    accounts/OnboarderPageState.cpp accounts/OnboarderPageState.h
)
list(APPEND TONVELA_QML_FILES
    accounts/OnboardingPage.qml
)
