; The Windows installer (make windows-package, scripts/build-windows-package), for makensis with
; the script read as UTF-8 and these defined:
;   VERSION  the program's version, x.y.z       PROGRAM  the signed horoscope.exe
;   SAMPLES  the folder of 1.jpg and 2.jpg       ICON     the program's icon
;   TEXTS    the folder of LICENSE.txt and THIRD-PARTY-NOTICES.txt
;   OUTFILE  the installer to write              SIGN     a command that signs the file it is given
;
; It shows the program's licence, then installs for the current user, without administrator
; rights, into %LOCALAPPDATA%\Programs\Horoscope: the program, its two pictures, its licence, the
; notices of the libraries linked into it and the uninstaller; a Start-menu shortcut that starts
; the program in that folder, where it reads its pictures; and the program's entry in the user's
; list of installed apps. Its last page offers to start the program, in that folder too.
; Installing again replaces the files in place. Nothing changes until the folder has proved
; writable and every file to replace replaceable, and the new files take the old ones' places only
; once all of them are unpacked. A file that the running program holds is asked about: Retry once
; the program is closed, or Cancel (what a silent install does). The uninstaller removes what was
; installed and nothing else, and asks the same about a program still running.
;
; The only plug-in is nsDialogs, which the last page is made with; NSIS unpacks it into a folder
; of its own it makes in the user's temporary folder and loads it from there by its full path.
; NSIS's stub restricts its own DLL search to the system folder (SetDefaultDllDirectories) and
; loads the system DLLs it needs from there by their full paths, so nothing comes from the folder
; it starts in.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestSupportedOS all
SetCompressor /SOLID lzma
; A file that cannot be written stops the install instead of being skipped.
AllowSkipFiles off

!define APP "Гороскоп"
!define PUBLISHER "Horoscope window developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Horoscope"
!define SHORTCUT "$SMPROGRAMS\${APP}.lnk"
!define UNINSTALLER "uninstall.exe"
; The exit code of an install or uninstall that stopped or found something amiss.
!define FAILED 2

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Horoscope"
; An install over an earlier one goes where that one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
!uninstfinalize '"${SIGN}" "%1"' = 0

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The licence asks nothing of the user who runs the program: its page informs, and goes on with
; Next rather than asking for agreement.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceNote)"
!insertmacro MUI_PAGE_LICENSE "${TEXTS}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${APP}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${APP} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${PUBLISHER}, MIT License"

LangString CannotWrite ${LANG_ENGLISH} \
  "Cannot write to the folder $INSTDIR. Choose a folder you can write to, or make this one \
writable, and run the installer again. Nothing was changed."
LangString CannotWrite ${LANG_RUSSIAN} \
  "Не удаётся записать в папку $INSTDIR. Выберите папку, доступную для записи, или разрешите \
запись в эту и запустите установку снова. Ничего не изменено."
LangString LicenceNote ${LANG_ENGLISH} \
  "The licences of the libraries in ${APP} are in THIRD-PARTY-NOTICES.txt, installed with it."
LangString LicenceNote ${LANG_RUSSIAN} \
  "Лицензии библиотек, входящих в ${APP}, — в файле THIRD-PARTY-NOTICES.txt, который \
устанавливается вместе с ним."
LangString InUse ${LANG_ENGLISH} \
  "Cannot replace $INSTDIR\$R0: ${APP} may be running. Close it and press Retry, or press \
Cancel to stop the install without changing anything."
LangString InUse ${LANG_RUSSIAN} \
  "Не удаётся заменить $INSTDIR\$R0: может быть, ${APP} запущен. Закройте его и нажмите \
«Повторить» или нажмите «Отмена», чтобы прервать установку, ничего не меняя."
LangString CannotReplace ${LANG_ENGLISH} \
  "Cannot replace $INSTDIR\$R0: is ${APP} running? Close it and run the installer again. \
Nothing was changed."
LangString CannotReplace ${LANG_RUSSIAN} \
  "Не удаётся заменить $INSTDIR\$R0: может быть, ${APP} запущен? Закройте его и запустите \
установку снова. Ничего не изменено."
LangString CannotUnpack ${LANG_ENGLISH} \
  "Cannot unpack the files into $INSTDIR. Nothing was changed."
LangString CannotUnpack ${LANG_RUSSIAN} \
  "Не удаётся распаковать файлы в $INSTDIR. Ничего не изменено."
LangString InUseRemove ${LANG_ENGLISH} \
  "Cannot remove $INSTDIR\$R0: ${APP} may be running. Close it and press Retry, or press \
Cancel to stop the uninstall without removing anything."
LangString InUseRemove ${LANG_RUSSIAN} \
  "Не удаётся удалить $INSTDIR\$R0: может быть, ${APP} запущен. Закройте его и нажмите \
«Повторить» или нажмите «Отмена», чтобы прервать удаление, ничего не удаляя."
LangString CannotRemove ${LANG_ENGLISH} \
  "Cannot remove $INSTDIR\$R0: is ${APP} running? Close it and uninstall again. Nothing was \
removed."
LangString CannotRemove ${LANG_RUSSIAN} \
  "Не удаётся удалить $INSTDIR\$R0: может быть, ${APP} запущен? Закройте его и повторите \
удаление. Ничего не удалено."
LangString AlreadyDeleted ${LANG_ENGLISH} \
  "${APP} is uninstalled. These of its files in $INSTDIR had been deleted before:$\r$\n$R1"
LangString AlreadyDeleted ${LANG_RUSSIAN} \
  "${APP} удалён. Эти его файлы в $INSTDIR были удалены раньше:$\r$\n$R1"

; Whether this install made the install folder, which a failed install then removes again.
Var MadeFolder

; Runs CALL for each installed file but the uninstaller, with the file's name in $R0.
!macro ForEachProgramFile CALL
  StrCpy $R0 "horoscope.exe"
  Call ${CALL}
  StrCpy $R0 "1.jpg"
  Call ${CALL}
  StrCpy $R0 "2.jpg"
  Call ${CALL}
  StrCpy $R0 "LICENSE.txt"
  Call ${CALL}
  StrCpy $R0 "THIRD-PARTY-NOTICES.txt"
  Call ${CALL}
!macroend

; Stops the install or uninstall with MESSAGE: the line in the details and the exit code.
!macro Stop MESSAGE
  DetailPrint "${MESSAGE}"
  SetErrorLevel ${FAILED}
  Abort
!macroend

; Stops with MESSAGE in a message box as well (none in silent mode, where the exit code tells).
!macro Fail MESSAGE
  MessageBox MB_OK|MB_ICONSTOP "${MESSAGE}" /SD IDOK
  !insertmacro Stop "${MESSAGE}"
!macroend

Section
  ; Everything that could stop the install is checked before anything changes.
  StrCpy $MadeFolder 0
  IfFileExists "$INSTDIR\*.*" folder_exists
  ClearErrors
  CreateDirectory "$INSTDIR"
  IfErrors cannot_write
  StrCpy $MadeFolder 1
folder_exists:
  ClearErrors
  FileOpen $0 "$INSTDIR\setup-write-check.tmp" w
  IfErrors cannot_write
  FileClose $0
  Delete "$INSTDIR\setup-write-check.tmp"
  !insertmacro ForEachProgramFile CheckReplaceable
  StrCpy $R0 "${UNINSTALLER}"
  Call CheckReplaceable

  ; Every file is unpacked beside its final name first; a failure here leaves the old ones.
  SetOutPath "$INSTDIR"
  File "/oname=horoscope.exe.new" "${PROGRAM}"
  File "/oname=1.jpg.new" "${SAMPLES}/1.jpg"
  File "/oname=2.jpg.new" "${SAMPLES}/2.jpg"
  File "/oname=LICENSE.txt.new" "${TEXTS}/LICENSE.txt"
  File "/oname=THIRD-PARTY-NOTICES.txt.new" "${TEXTS}/THIRD-PARTY-NOTICES.txt"
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER}.new"
  IfErrors 0 unpacked
  Call .onInstFailed
  !insertmacro Fail "$(CannotUnpack)"
unpacked:
  !insertmacro ForEachProgramFile PutInPlace
  StrCpy $R0 "${UNINSTALLER}"
  Call PutInPlace

  ; The shortcut starts the program in the output folder, the install folder.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\horoscope.exe" "" "$INSTDIR\horoscope.exe" 0

  StrCpy $R1 0
  !insertmacro ForEachProgramFile AddSize
  StrCpy $R0 "${UNINSTALLER}"
  Call AddSize
  IntOp $R1 $R1 + 1023
  IntOp $R1 $R1 / 1024
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\horoscope.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $R1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  Return

cannot_write:
  StrCmp $MadeFolder 1 0 +2
  RMDir "$INSTDIR"
  !insertmacro Fail "$(CannotWrite)"
SectionEnd

; A file of an earlier install that cannot be opened for writing (the program runs, the file is
; read-only) cannot be replaced: the user may close the program and retry.
Function CheckReplaceable
  IfFileExists "$INSTDIR\$R0" 0 done
retry:
  ClearErrors
  FileOpen $0 "$INSTDIR\$R0" a
  IfErrors in_use
  FileClose $0
  Return
in_use:
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(InUse)" /SD IDCANCEL IDRETRY retry
  !insertmacro Stop "$(CannotReplace)"
done:
FunctionEnd

Function PutInPlace
  ClearErrors
  Delete "$INSTDIR\$R0"
  Rename "$INSTDIR\$R0.new" "$INSTDIR\$R0"
  IfErrors 0 done
  !insertmacro Fail "$(CannotReplace)"
done:
FunctionEnd

; Adds the size of the installed file $R0 to $R1, in bytes.
Function AddSize
  FileOpen $0 "$INSTDIR\$R0" r
  FileSeek $0 0 END $1
  FileClose $0
  IntOp $R1 $R1 + $1
FunctionEnd

; The last page's choice: the program started in the install folder, where it reads its pictures
; (a program started by Exec works in the output folder).
Function StartProgram
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\horoscope.exe"'
FunctionEnd

; An install that stopped after unpacking began takes away what it unpacked, and the folder if it
; made it.
Function .onInstFailed
  Delete "$INSTDIR\horoscope.exe.new"
  Delete "$INSTDIR\1.jpg.new"
  Delete "$INSTDIR\2.jpg.new"
  Delete "$INSTDIR\LICENSE.txt.new"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt.new"
  Delete "$INSTDIR\${UNINSTALLER}.new"
  StrCmp $MadeFolder 1 0 +2
  RMDir "$INSTDIR"
FunctionEnd

Section "Uninstall"
  ; A file that cannot be removed stops the uninstall before anything goes. Files the user deleted
  ; by hand are named at the end; the rest goes all the same.
  !insertmacro ForEachProgramFile un.CheckRemovable
  StrCpy $R1 ""
  !insertmacro ForEachProgramFile un.Remove
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only an empty folder goes: what the user put there stays.
  RMDir "$INSTDIR"
  ; The shortcut and the entry are this folder's only if the entry names it.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "$INSTDIR" 0 entry_done
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
entry_done:
  StrCmp $R1 "" done
  DetailPrint "$(AlreadyDeleted)"
  MessageBox MB_OK|MB_ICONEXCLAMATION "$(AlreadyDeleted)" /SD IDOK
  SetErrorLevel ${FAILED}
done:
SectionEnd

Function un.CheckRemovable
  IfFileExists "$INSTDIR\$R0" 0 done
retry:
  ClearErrors
  FileOpen $0 "$INSTDIR\$R0" a
  IfErrors in_use
  FileClose $0
  Return
in_use:
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(InUseRemove)" /SD IDCANCEL IDRETRY retry
  !insertmacro Stop "$(CannotRemove)"
done:
FunctionEnd

; Removes the installed file $R0, or adds its name to the list of those already gone, $R1.
Function un.Remove
  IfFileExists "$INSTDIR\$R0" 0 gone
  Delete "$INSTDIR\$R0"
  Return
gone:
  StrCpy $R1 "$R1$R0$\r$\n"
FunctionEnd
