; The Windows installer: Tremo, Palvex, lang.dll and the Skins folder side by side,
; for the signed-in user without administrator rights. Built by CMake with
;   makensis -DVERSION=x.y.z -DBIN=<folder of the programs> -DICON=<app.ico> -DOUTFILE=<setup.exe>
;            orsel_rgb.nsi
; NSIS conventions hold: /S installs or uninstalls silently, /D= chooses the folder.
; The uninstaller keeps the user's settings unless asked (a question, or /REMOVESETTINGS).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
; A file that cannot be written stops setup instead of being skipped (silently, under /S).
AllowSkipFiles off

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
; How long the programs have to end before setup gives up: an apply that has begun keeps
; the service busy for about six seconds.
!define STOP_SECONDS 15
!define /math STOP_TENTHS ${STOP_SECONDS} * 10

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

; Ends the configuration program and the service as they end each other: Palvex by the
; quit message the service posts to it (Palvex's modal loops end on it and pass it on),
; Tremo by its tray menu's exit command (it says goodbye to the keyboard). A window gone
; does not mean its process has let go of its files, so then it waits, up to
; STOP_SECONDS, until every program file of $INSTDIR can be opened for writing; a window
; that comes up meanwhile (a program still starting) is asked too. Pushes 1 when the
; files are free, 0 when something still holds one. $R3 is 1 afterwards when a service
; was running.
!macro StopPrograms un
Function ${un}StopPrograms
    StrCpy $R0 0 ; the Palvex window last asked to quit
    StrCpy $R1 0 ; the Tremo window last asked to exit
    StrCpy $R2 0 ; tenths of a second waited
    StrCpy $R3 0
    ${Do}
        FindWindow $0 "" "${CONFIG_TITLE}"
        ${If} $0 != 0
        ${AndIf} $0 != $R0
            System::Call 'user32::PostMessageW(p r0, i ${WM_QUIT}, p 0, p 0)'
            StrCpy $R0 $0
        ${EndIf}
        FindWindow $0 "" "${SERVICE_TITLE}"
        ${If} $0 != 0
        ${AndIf} $0 != $R1
            SendMessage $0 ${WM_COMMAND} ${CMD_EXIT} 0 /TIMEOUT=5000
            StrCpy $R1 $0
            StrCpy $R3 1
        ${EndIf}
        Call ${un}ProgramFilesFree
        Pop $0
        ${If} $0 == 1
            Push 1
            Return
        ${EndIf}
        ${If} $R2 >= ${STOP_TENTHS}
            Push 0
            Return
        ${EndIf}
        Sleep 100
        IntOp $R2 $R2 + 1
    ${Loop}
FunctionEnd

; Pushes 1 when each program file of $INSTDIR that exists can be opened for writing: a
; running program's file cannot, nor one that another program keeps open.
Function ${un}ProgramFilesFree
    !insertmacro FileFree "$INSTDIR\Tremo.exe"
    !insertmacro FileFree "$INSTDIR\Palvex.exe"
    !insertmacro FileFree "$INSTDIR\lang.dll"
    Push 1
FunctionEnd
!macroend

!macro FileFree path
    ${If} ${FileExists} "${path}"
        ClearErrors
        FileOpen $1 "${path}" a
        ${If} ${Errors}
            Push 0
            Return
        ${EndIf}
        FileClose $1
    ${EndIf}
!macroend

!insertmacro StopPrograms ""
!insertmacro StopPrograms "un."

; The programs are still there, or still running: nothing has been changed. The service
; that was ended comes back, and setup stops with a message (under /S, exit code 2).
!macro GiveUp text
    ${If} $R3 == 1
    ${AndIf} ${FileExists} "$INSTDIR\Tremo.exe"
        Exec '"$INSTDIR\Tremo.exe"'
    ${EndIf}
    DetailPrint "${text}"
    MessageBox MB_OK|MB_ICONSTOP "${text}" /SD IDOK
    SetErrorLevel 2
    Abort
!macroend

Section "Install"
    SetShellVarContext current
    Call StopPrograms
    Pop $0
    ${If} $0 != 1
        !insertmacro GiveUp "Setup cannot replace the programs in $INSTDIR: Tremo or Palvex did not end, or another program keeps one of their files open. Nothing was changed. Close them and run setup again."
    ${EndIf}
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
    Call un.StopPrograms
    Pop $0
    ${If} $0 != 1
        !insertmacro GiveUp "The programs in $INSTDIR cannot be removed: Tremo or Palvex did not end, or another program keeps one of their files open. Nothing was changed. Close them and uninstall again."
    ${EndIf}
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
