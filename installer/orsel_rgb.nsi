; The Windows installer: Tremo, Palvex, lang.dll and the Skins folder side by side,
; for the signed-in user without administrator rights. Built by CMake with
;   makensis -DVERSION=x.y.z -DBIN=<folder of the programs> -DOUTFILE=<setup.exe> orsel_rgb.nsi
; NSIS conventions hold: /S installs or uninstalls silently, /D= chooses the folder.
; The uninstaller keeps the user's settings unless asked (a question, or /REMOVESETTINGS).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Dravex Orsel RGB"
!define COMPANY "Dravex"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DravexOrselRGB"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Dravex Orsel RGB"
!define SERVICE_TITLE "Vo Orsel RGB GamingKeyboardMonitor"
!define CONFIG_TITLE "Dravex Orsel RGB Keyboard"
!define CMD_EXIT 2026 ; the service's own "Exit" menu command: it says goodbye to the keyboard
!define SETTINGS_FOLDER "$APPDATA\Dravex Orsel RGB"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright Dravex"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Palvex.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Open the keyboard settings"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Ends the running service (and with it the configuration program) through its own
; exit command, and waits up to ten seconds for its window to go.
!macro StopService un
Function ${un}StopService
    FindWindow $0 "" "${SERVICE_TITLE}"
    ${If} $0 == 0
        Return
    ${EndIf}
    SendMessage $0 ${WM_COMMAND} ${CMD_EXIT} 0 /TIMEOUT=5000
    StrCpy $1 0
    ${Do}
        Sleep 100
        FindWindow $0 "" "${SERVICE_TITLE}"
        IntOp $1 $1 + 1
        ${If} $0 == 0
        ${OrIf} $1 >= 100
            ${ExitDo}
        ${EndIf}
    ${Loop}
    ; The process may still be leaving after its window has gone.
    Sleep 500
FunctionEnd
!macroend
!insertmacro StopService ""
!insertmacro StopService "un."

Section "Install"
    SetShellVarContext current
    Call StopService
    SetOutPath "$INSTDIR"
    SetOverwrite on
    File "${BIN}\Tremo.exe"
    File "${BIN}\Palvex.exe"
    File "${BIN}\lang.dll"
    ; The skin of an earlier version goes first: pictures it no longer names must not linger.
    RMDir /r "$INSTDIR\Skins"
    SetOutPath "$INSTDIR\Skins"
    File /r "${BIN}\Skins\*.*"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\Tremo.exe"'

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\Palvex.exe" "" "$INSTDIR\Palvex.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\Palvex.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

    ; The service runs from now on, as it will at every sign-in.
    Exec '"$INSTDIR\Tremo.exe"'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Call un.StopService
    Delete "$INSTDIR\Tremo.exe"
    Delete "$INSTDIR\Palvex.exe"
    Delete "$INSTDIR\lang.dll"
    RMDir /r "$INSTDIR\Skins"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"

    ; The settings are the user's: kept unless asked for.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVESETTINGS" $1
    ${IfNot} ${Errors}
        RMDir /r "${SETTINGS_FOLDER}"
    ${ElseIfNot} ${Silent}
        MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
            "Remove your keyboard settings too?$\r$\n(${SETTINGS_FOLDER})" IDNO keep
        RMDir /r "${SETTINGS_FOLDER}"
        keep:
    ${EndIf}
SectionEnd
