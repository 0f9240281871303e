; The setup program of the Windows build, made by scripts/windows package:
;   makensis -DVERSION=1.003 -DSTAGE=folder -DFILES=files.nsh -DSIZE_KB=60000 -DCOMPANY=name
;            -DOUTFILE=setup.exe -DICON=app/configurator.ico
; STAGE holds the two executables, the DLLs they import, Qt's plugins and the languages;
; FILES, made from the same folder, removes exactly those files (macro RemoveInstalledFiles).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Configurator"

; For all users (Program Files, HKLM) when run by an administrator, else for the user alone
; (%LOCALAPPDATA%\Programs, HKCU); /AllUsers or /CurrentUser on the command line chooses.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Configurator"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "Install Configurator for every user of this computer, or for you alone (no administrator rights needed)."
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "For every user (Program Files)"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "For me alone (my own programs folder)"
!include MultiUser.nsh
!include "${FILES}"

Name "Configurator ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"

VIProductVersion "${VERSION_NUMBERS}"
VIAddVersionKey "ProductName" "Configurator"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "Configurator ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${COMPANY}"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetRegView 64
    ; A folder given with /D= wins over the mode's default.
    StrCpy $0 $INSTDIR
    !insertmacro MULTIUSER_INIT
    StrCmp $0 "" +2
    StrCpy $INSTDIR $0
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Configurator"
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    ; The tool tells an installed copy by its uninstaller and then keeps the user's
    ; files in %APPDATA%\configurator.
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Configurator.lnk" "$INSTDIR\configurator.exe"
    ; SHCTX: HKLM for every user, HKCU for the user alone.
    WriteRegStr SHCTX "${KEY}" "DisplayName" "Configurator"
    WriteRegStr SHCTX "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${KEY}" "Publisher" "${COMPANY}"
    WriteRegStr SHCTX "${KEY}" "DisplayIcon" "$INSTDIR\configurator.exe"
    WriteRegStr SHCTX "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD SHCTX "${KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what the setup program put there: files others put beside them stay, and
; so does the folder then. The user's data folder stays too.
Section "Uninstall"
    Delete "$SMPROGRAMS\Configurator.lnk"
    !insertmacro RemoveInstalledFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${KEY}"
SectionEnd
