import QtQuick
import Tonvela

// The sign-in screen that ends the first run: it leaves for the main window.
LoginScreen {
    objectName: "OnboarderLoginScreen"
    onboarding: true
}
