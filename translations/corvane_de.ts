<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CCorvaneApp</name>
    <message>
        <source>Could not open the document %1</source>
        <translation>Das Dokument %1 konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Could not save the document %1</source>
        <translation>Das Dokument %1 konnte nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>CCorvaneDoc</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es ist ein Ordner, keine Datei</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>Corvane makes new sets from wave files and does not open sets: drop .wav files here</source>
        <translation>Corvane macht neue Sets aus Wave-Dateien und öffnet keine Sets: Legen Sie hier .wav-Dateien ab</translation>
    </message>
    <message>
        <source>Only wave files (.wav) can be dropped here: Corvane makes a new set from each</source>
        <translation>Hier können nur Wave-Dateien (.wav) abgelegt werden: Corvane macht aus jeder ein neues Set</translation>
    </message>
    <message>
        <source>A new set made from these waves would replace each set already there:</source>
        <translation>Ein neues Set aus diesen Wave-Dateien würde jedes dieser vorhandenen Sets ersetzen:</translation>
    </message>
    <message>
        <source>Replace them? No makes only the sets that are not there yet.</source>
        <translation>Ersetzen? Mit Nein werden nur die Sets gemacht, die es noch nicht gibt.</translation>
    </message>
    <message>
        <source>The directory Corvane was started in could not be read, so no template file can be found there.</source>
        <translation>Der Ordner, in dem Corvane gestartet wurde, konnte nicht gelesen werden, also ist dort keine Vorlagendatei zu finden.</translation>
    </message>
    <message>
        <source>There is no template file %1.</source>
        <translation>Es gibt keine Vorlagendatei %1.</translation>
    </message>
    <message>
        <source>Make the sets from the example template that came with Corvane, %1? It is then remembered, as if chosen with File &gt; Choose Template.</source>
        <translation>Die Sets aus der Beispielvorlage machen, die Corvane mitbringt, %1? Sie wird dann gemerkt, als wäre sie mit Datei &gt; Vorlage wählen gewählt worden.</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>Choose the Template</source>
        <translation>Vorlage wählen</translation>
    </message>
    <message>
        <source>The template must be named %1, so %2 cannot be used. The template was not changed</source>
        <translation>Die Vorlage muss %1 heißen, also kann %2 nicht verwendet werden. Die Vorlage wurde nicht geändert</translation>
    </message>
    <message>
        <source>Could not open the template file %1. The template was not changed</source>
        <translation>Die Vorlagendatei %1 konnte nicht geöffnet werden. Die Vorlage wurde nicht geändert</translation>
    </message>
    <message>
        <source>New sets are copied from the template %1</source>
        <translation>Neue Sets werden von der Vorlage %1 kopiert</translation>
    </message>
    <message>
        <source>File &gt; Choose Template... chooses another one, such as the example template %1</source>
        <translation>Datei &gt; Vorlage wählen... wählt eine andere, etwa die Beispielvorlage %1</translation>
    </message>
    <message>
        <source>File &gt; Choose Template... chooses another one</source>
        <translation>Datei &gt; Vorlage wählen... wählt eine andere</translation>
    </message>
    <message>
        <source>The directory Corvane was started in could not be read, so the template file %1 cannot be found. Operation aborted</source>
        <translation>Der Ordner, in dem Corvane gestartet wurde, konnte nicht gelesen werden, also ist die Vorlagendatei %1 nicht zu finden. Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>Making a set from each wave file...</source>
        <translation>Aus jeder Wave-Datei wird ein Set gemacht...</translation>
    </message>
    <message>
        <source>Replaced %1</source>
        <translation>Ersetzt: %1</translation>
    </message>
    <message>
        <source>Made %1</source>
        <translation>Gemacht: %1</translation>
    </message>
    <message>
        <source>1 set made</source>
        <translation>1 Set gemacht</translation>
    </message>
    <message>
        <source>%1 sets made</source>
        <translation>%1 Sets gemacht</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>, %1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>, cancelled</source>
        <translation>, abgebrochen</translation>
    </message>
    <message>
        <source>Could not open the template file %1: no set can be made until it is there (%2)</source>
        <translation>Die Vorlagendatei %1 konnte nicht geöffnet werden: Solange sie fehlt, kann kein Set gemacht werden (%2)</translation>
    </message>
    <message>
        <source>Template file missing</source>
        <translation>Vorlagendatei fehlt</translation>
    </message>
</context>
<context>
    <name>corvane</name>
    <message>
        <source>corvane: opens one document, not %1
Try &apos;corvane --help&apos;.
</source>
        <translation>corvane: öffnet ein Dokument, nicht %1
Mehr mit &apos;corvane --help&apos;.
</translation>
    </message>
    <message>
        <source>Choose the template the new sets are copied from
Choose Template</source>
        <translation>Wählt die Vorlage, von der die neuen Sets kopiert werden
Vorlage wählen</translation>
    </message>
    <message>
        <source>Choose &amp;Template...</source>
        <translation>&amp;Vorlage wählen...</translation>
    </message>
    <message>
        <source>Free software, release %1
License: GPL-3.0-or-later</source>
        <translation>Freie Software, Ausgabe %1
Lizenz: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>Makes a new .sts sample set beside each chosen wave file, from a template.</source>
        <translation>Macht neben jeder gewählten Wave-Datei ein neues .sts-Sample-Set aus einer Vorlage.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>A wave file (.wav) becomes a new set beside it; any other file is opened as the document, without being read (one at most).</source>
        <translation>Eine Wave-Datei (.wav) wird zu einem neuen Set daneben; jede andere Datei wird als Dokument geöffnet, ohne gelesen zu werden (höchstens eine).</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Make a sample set from each chosen wave file
Make sample sets</source>
        <translation>Macht aus jeder gewählten Wave-Datei ein Sample-Set
Sample-Sets machen</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>Zeigt Programminformationen, Versionsnummer und Copyright an
Info</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Exit</source>
        <translation>Beendet das Programm; fragt, ob Dokumente gespeichert werden sollen
Beenden</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>Zeigt oder verbirgt die Symbolleiste
Symbolleiste ein/aus</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>Zeigt oder verbirgt die Statusleiste
Statusleiste ein/aus</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>GROSS</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>ROLLEN</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen...	Strg+O</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Symbolleiste</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>Status&amp;leiste</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About Corvane...</source>
        <translation>Ü&amp;ber Corvane...</translation>
    </message>
    <message>
        <source>About Corvane</source>
        <translation>Über Corvane</translation>
    </message>
    <message>
        <source>Corvane Version 1.0b</source>
        <translation>Corvane Version 1.0b</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>jobs</name>
    <message>
        <source>Could not open newly created file</source>
        <translation>Die neu erstellte Datei konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Write error</source>
        <translation>Schreibfehler</translation>
    </message>
    <message>
        <source>Could not open the template file %1. Operation aborted</source>
        <translation>Die Vorlagendatei %1 konnte nicht geöffnet werden. Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>The template file %1 is shorter than %2 bytes. Operation aborted</source>
        <translation>Die Vorlagendatei %1 ist kürzer als %2 Bytes. Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>The file name in %1 is too short. No set was made for it</source>
        <translation>Der Dateiname in %1 ist zu kurz. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>An empty path cannot be stored in a .sts file. No set was made for it</source>
        <translation>Ein leerer Pfad kann nicht in einer .sts-Datei gespeichert werden. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>The path %1 is longer than %2 characters. No set was made for it</source>
        <translation>Der Pfad %1 ist länger als %2 Zeichen. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>The path %1 contains CW, which a .sts file cannot store. No set was made for it</source>
        <translation>Der Pfad %1 enthält CW, was eine .sts-Datei nicht speichern kann. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>The path %1 would form CW with the bytes beside it, which a .sts file cannot store. No set was made for it</source>
        <translation>Der Pfad %1 würde mit den Bytes daneben CW bilden, was eine .sts-Datei nicht speichern kann. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>The set for %1 would replace that file itself. No set was made for it</source>
        <translation>Das Set für %1 würde diese Datei selbst ersetzen. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>The set for %1 would replace the template %2. No set was made for it</source>
        <translation>Das Set für %1 würde die Vorlage %2 ersetzen. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>The file %1 is in use by another program. No set was made for it</source>
        <translation>Die Datei %1 wird von einem anderen Programm verwendet. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>Could not write the file %1. No set was made for it</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden. Dafür wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>Could not create the file %1</source>
        <translation>Die Datei %1 konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>The file %1 was made but could not be flushed to the disk, so it may be lost if the power fails</source>
        <translation>Die Datei %1 wurde gemacht, konnte aber nicht auf die Platte geschrieben werden und kann bei einem Stromausfall verloren gehen</translation>
    </message>
    <message>
        <source>Cancelled after %1 of %2 wave files; nothing was written</source>
        <translation>Abgebrochen nach %1 von %2 Wave-Dateien; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>Cancelled after %1 of %2 wave files; %3 sets were made. No set was made for %4 or the ones after it</source>
        <translation>Abgebrochen nach %1 von %2 Wave-Dateien; %3 Sets wurden gemacht. Für %4 und die Dateien danach wurde kein Set gemacht</translation>
    </message>
</context>
</TS>
