list(APPEND TONVELA_SOURCES
    accounts/Onboarder.cpp accounts/Onboarder.h
    accounts/OnboarderPageState.cpp accounts/OnboarderPageState.h
    accounts/AccountForms.cpp accounts/AccountForms.h
    accounts/AccountScreenState.cpp accounts/AccountScreenState.h
    accounts/AccountScreens.cpp accounts/AccountScreens.h
    accounts/GoogleSignIn.cpp accounts/GoogleSignIn.h
)
list(APPEND TONVELA_QML_FILES
    accounts/OnboardingPage.qml
    accounts/AccountBackdrop.qml
    accounts/AccountField.qml
    accounts/GoogleButton.qml
    accounts/BrowserWaitDialog.qml
    accounts/LinkButton.qml
    accounts/LoginScreen.qml
    accounts/OnboarderLoginScreen.qml
    accounts/RegisterScreen.qml
    accounts/ForgotPasswordScreen.qml
)
