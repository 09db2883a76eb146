<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CMellishDlg</name>
    <message>
        <source>no empty keygroup</source>
        <translation>keine leere Keygroup</translation>
    </message>
    <message>
        <source>1 empty keygroup</source>
        <translation>1 leere Keygroup</translation>
    </message>
    <message>
        <source>%1 empty keygroups</source>
        <translation>%1 leere Keygroups</translation>
    </message>
    <message>
        <source>1 wave file was</source>
        <translation>1 Wave-Datei wurde</translation>
    </message>
    <message>
        <source>%1 wave files were</source>
        <translation>%1 Wave-Dateien wurden</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The set %1 has %2; %3 chosen.</source>
        <translation>Das Set %1 hat %2; %3 gewählt.</translation>
    </message>
    <message>
        <source>The set %1 was left as it was.</source>
        <translation>Das Set %1 blieb unverändert.</translation>
    </message>
    <message>
        <source>No wave was placed before it, so %1 holds no new sample.</source>
        <translation>Davor kam keine Wave-Datei hinein, %1 hat also kein neues Sample.</translation>
    </message>
    <message>
        <source>1 wave was placed in %1 before it, into keygroup %2.</source>
        <translation>Davor kam 1 Wave-Datei in %1, in Keygroup %2.</translation>
    </message>
    <message>
        <source>%1 waves were placed in %2 before it, into keygroups %3.</source>
        <translation>Davor kamen %1 Wave-Dateien in %2, in die Keygroups %3.</translation>
    </message>
    <message>
        <source>It could not be placed: %1.</source>
        <translation>Sie ließ sich nicht einfügen: %1.</translation>
    </message>
    <message>
        <source>Only files can be dropped here: one .sts file to add to, or .wav files to add.</source>
        <translation>Hier lassen sich nur Dateien ablegen: eine .sts-Datei als Ziel oder .wav-Dateien zum Einfügen.</translation>
    </message>
    <message>
        <source>%1 is neither a .sts nor a .wav file.</source>
        <translation>%1 ist weder eine .sts- noch eine .wav-Datei.</translation>
    </message>
    <message>
        <source>Mellish adds to one set at a time: drop one .sts file, not %1.</source>
        <translation>Mellish fügt immer in ein Set ein: bitte eine .sts-Datei ablegen, nicht %1.</translation>
    </message>
    <message>
        <source>Drop one .sts file to add to it, or .wav files to add them, not both at once.</source>
        <translation>Bitte eine .sts-Datei als Ziel oder .wav-Dateien zum Einfügen ablegen, nicht beides zugleich.</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>This set has %1</source>
        <translation>Dieses Set hat %1</translation>
    </message>
    <message>
        <source>sts files</source>
        <translation>sts-Dateien</translation>
    </message>
    <message>
        <source>wav files</source>
        <translation>wav-Dateien</translation>
    </message>
    <message>
        <source>Adding the samples...</source>
        <translation>Die Samples werden eingefügt...</translation>
    </message>
    <message>
        <source>%1 into keygroup %2</source>
        <translation>%1 in Keygroup %2</translation>
    </message>
    <message>
        <source>Nothing added</source>
        <translation>Nichts eingefügt</translation>
    </message>
    <message>
        <source>Added into keygroups: </source>
        <translation>Eingefügt in Keygroups: </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Adds .wav samples to the empty keygroups of a .sts sample set.</source>
        <translation>Fügt .wav-Samples in die leeren Keygroups eines .sts-Sample-Sets ein.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>The sample-set file to add to, chosen and remembered as with &quot;Select .sts&quot;.</source>
        <translation>Das Sample-Set, in das eingefügt wird, gewählt und gemerkt wie mit „.sts wählen“.</translation>
    </message>
</context>
<context>
    <name>DialogTable</name>
    <message>
        <source>&amp;About Mellish...</source>
        <translation>&amp;Über Mellish...</translation>
    </message>
    <message>
        <source>About Mellish</source>
        <translation>Über Mellish</translation>
    </message>
    <message>
        <source>Mellish Version 1.0b</source>
        <translation>Mellish Version 1.0b</translation>
    </message>
    <message>
        <source>Free software, release %1
License: GPL-3.0-or-later
For new sets, try Corvane.
Not tied to the sampler&apos;s maker.</source>
        <translation>Freie Software, Release %1
Lizenz: GPL-3.0-or-later
Neue Sets macht Corvane.
Nicht vom Sampler-Hersteller.</translation>
    </message>
    <message>
        <source>Mellish: sample adder for .sts files</source>
        <translation>Mellish: Samples in .sts-Dateien</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Adding files to:</source>
        <translation>Einfügen in:</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Keine Datei gewählt</translation>
    </message>
    <message>
        <source>Select .sts</source>
        <translation>.sts wählen</translation>
    </message>
    <message>
        <source>Select .wav</source>
        <translation>.wav wählen</translation>
    </message>
</context>
<context>
    <name>jobs</name>
    <message>
        <source>You must specifiy a .sts file first</source>
        <translation>Bitte zuerst eine .sts-Datei wählen</translation>
    </message>
    <message>
        <source>Could not open the .sts file you specified
</source>
        <translation>Die gewählte .sts-Datei ließ sich nicht öffnen
</translation>
    </message>
    <message>
        <source>Not enough empty keygroups in .sts file. Aborting...</source>
        <translation>Die .sts-Datei hat nicht genug leere Keygroups. Abbruch...</translation>
    </message>
    <message>
        <source>Could not add %1 to the .sts file. The files before it were added. Aborting...</source>
        <translation>%1 ließ sich nicht in die .sts-Datei einfügen. Die Dateien davor wurden eingefügt. Abbruch...</translation>
    </message>
    <message>
        <source>Cancelled. No samples were added to the .sts file %1</source>
        <translation>Abgebrochen. In die .sts-Datei %1 wurden keine Samples eingefügt</translation>
    </message>
    <message>
        <source>The .sts file %1 is in use by another program. No samples were added</source>
        <translation>Mit der .sts-Datei %1 arbeitet gerade ein anderes Programm. Es wurden keine Samples eingefügt</translation>
    </message>
    <message>
        <source>The .sts file %1 is not a sample set (%2). No samples were added</source>
        <translation>Die .sts-Datei %1 ist kein Sample-Set (%2). Es wurden keine Samples eingefügt</translation>
    </message>
    <message>
        <source>The .sts file %1 was written but could not be flushed to the disk, so the samples added may be lost if the power fails</source>
        <translation>Die .sts-Datei %1 wurde geschrieben, ließ sich aber nicht sicher auf die Platte bringen; bei einem Stromausfall können die eingefügten Samples verloren gehen</translation>
    </message>
    <message>
        <source>Could not write the .sts file %1. It was left as it was. No samples were added</source>
        <translation>Die .sts-Datei %1 ließ sich nicht schreiben. Sie blieb unverändert. Es wurden keine Samples eingefügt</translation>
    </message>
    <message>
        <source>Could not write the .sts file %1. It could not be put back as it was</source>
        <translation>Die .sts-Datei %1 ließ sich nicht schreiben und nicht wieder in ihren alten Stand bringen</translation>
    </message>
    <message>
        <source>An empty path cannot be stored in a .sts file. No samples were added</source>
        <translation>Ein leerer Pfad lässt sich nicht in einer .sts-Datei speichern. Es wurden keine Samples eingefügt</translation>
    </message>
    <message>
        <source>The path %1 is longer than %2 characters. No samples were added</source>
        <translation>Der Pfad %1 ist länger als %2 Zeichen. Es wurden keine Samples eingefügt</translation>
    </message>
    <message>
        <source>The path %1 contains CW, which a .sts file cannot store. No samples were added</source>
        <translation>Der Pfad %1 enthält CW, was eine .sts-Datei nicht speichern kann. Es wurden keine Samples eingefügt</translation>
    </message>
    <message>
        <source>The path %1 would form CW with the bytes beside it, which a .sts file cannot store. No samples were added</source>
        <translation>Der Pfad %1 ergäbe mit den Bytes daneben CW, was eine .sts-Datei nicht speichern kann. Es wurden keine Samples eingefügt</translation>
    </message>
    <message>
        <source>no empty keygroup was left for it</source>
        <translation>es war keine leere Keygroup mehr frei</translation>
    </message>
    <message>
        <source>its name would form CW with the bytes beside it in keygroup %1, or that keygroup begins at a stray CW</source>
        <translation>ihr Name ergäbe mit den Bytes daneben in Keygroup %1 ein CW, oder diese Keygroup beginnt an einem verirrten CW</translation>
    </message>
    <message>
        <source>its name could not be written into keygroup %1</source>
        <translation>ihr Name ließ sich nicht in Keygroup %1 schreiben</translation>
    </message>
    <message>
        <source>the TailFlag of keygroup %1 lies beyond the end of the file or could not be written</source>
        <translation>das TailFlag von Keygroup %1 liegt hinter dem Dateiende oder ließ sich nicht schreiben</translation>
    </message>
    <message>
        <source>This set cannot be read</source>
        <translation>Dieses Set lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>This file is not a sample set (%1)</source>
        <translation>Kein Sample-Set (%1)</translation>
    </message>
    <message>
        <source>no copy could be made in memory</source>
        <translation>im Speicher ließ sich keine Kopie anlegen</translation>
    </message>
</context>
</TS>
