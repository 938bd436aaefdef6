@ECHO OFF
REM F1 in the main menu: Vorlix calls this with the selected definition's
REM file name (empty for a program of EXTRA.DOC).
ECHO F1.BAT was started for the definition "%1".
ECHO.
IF "%1"=="" GOTO END
DIR C:\VORLIX\DEF\%1.*
:END
ECHO.
PAUSE
