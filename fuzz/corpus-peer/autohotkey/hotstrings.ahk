; AutoHotkey hotstrings, written from AutoHotkey's documentation of
; hotstrings, their options and continuation sections.
#SingleInstance Force

::btw::by the way
:*:]d::  ; This hotstring replaces "]d" with the current date via code.
FormatTime, CurrentDateTime,, M/d/yyyy h:mm tt
SendInput %CurrentDateTime%
return

:C:AHK::AutoHotkey
:C1:ncr::no case rule
:B0:<em>::</em>{left 5}
:K10:slow::typed slowly
:*?:teh::the
:O:omit::omitted end
:X:run::MsgBox run

/*
::hidden::inside a block comment
*/

::addr::
(
12 Main Street
Springfield
)

::sig::Kind regards,`nJane  ; a comment
::keys::Name:{Tab}{Enter}^a
::brace::{{}x{}}
:R:raw::{Tab} stays`;
#IfWinActive ahk_class Notepad
::np::notepad only
#IfWinActive
