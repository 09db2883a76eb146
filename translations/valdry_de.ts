<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CValdryDlg</name>
    <message>
        <source>No set before it was changed.</source>
        <translation>Davor wurde kein Set geändert.</translation>
    </message>
    <message>
        <source>No set was changed.</source>
        <translation>Kein Set wurde geändert.</translation>
    </message>
    <message>
        <source>1 set before it was changed.</source>
        <translation>Davor wurde 1 Set geändert.</translation>
    </message>
    <message>
        <source>1 set was changed.</source>
        <translation>1 Set wurde geändert.</translation>
    </message>
    <message>
        <source>%1 sets before it were changed.</source>
        <translation>Davor wurden %1 Sets geändert.</translation>
    </message>
    <message>
        <source>%1 sets were changed.</source>
        <translation>%1 Sets wurden geändert.</translation>
    </message>
    <message>
        <source>already held the values and was left as it was.</source>
        <translation>hatte die Werte schon und blieb unverändert.</translation>
    </message>
    <message>
        <source>already held the values and were left as they were.</source>
        <translation>hatten die Werte schon und blieben unverändert.</translation>
    </message>
    <message>
        <source>The set before it</source>
        <translation>Das Set davor</translation>
    </message>
    <message>
        <source>The set</source>
        <translation>Das Set</translation>
    </message>
    <message>
        <source>The %1 sets before it</source>
        <translation>Die %1 Sets davor</translation>
    </message>
    <message>
        <source>The %1 sets</source>
        <translation>Die %1 Sets</translation>
    </message>
    <message>
        <source>1 set before it was changed</source>
        <translation>Davor wurde 1 Set geändert</translation>
    </message>
    <message>
        <source>1 set was changed</source>
        <translation>1 Set wurde geändert</translation>
    </message>
    <message>
        <source>%1 sets before it were changed</source>
        <translation>Davor wurden %1 Sets geändert</translation>
    </message>
    <message>
        <source>%1 sets were changed</source>
        <translation>%1 Sets wurden geändert</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>%1 weitere</translation>
    </message>
    <message>
        <source>Valdry has written the values</source>
        <translation>Valdry hat die Werte geschrieben</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is now switched off: its value is left alone in the files, but it must still be a valid number. Tick its box again to correct it.</source>
        <translation>„%1“ ist jetzt ausgeschaltet: Sein Wert bleibt in den Dateien unberührt, muss aber trotzdem eine gültige Zahl sein. Zum Korrigieren das Kästchen wieder ankreuzen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is now switched on: correct its value in its field.</source>
        <translation>„%1“ ist jetzt eingeschaltet: Den Wert bitte in seinem Feld korrigieren.</translation>
    </message>
    <message>
        <source>The value of &quot;%1&quot; is to be corrected in its field.</source>
        <translation>Der Wert von „%1“ ist in seinem Feld zu korrigieren.</translation>
    </message>
    <message>
        <source>Valdry: 1 set to change</source>
        <translation>Valdry: 1 Set zu ändern</translation>
    </message>
    <message>
        <source>Valdry: %1 sets to change</source>
        <translation>Valdry: %1 Sets zu ändern</translation>
    </message>
    <message>
        <source>sts files</source>
        <translation>sts-Dateien</translation>
    </message>
    <message>
        <source>Writing the values into the files...</source>
        <translation>Die Werte werden in die Dateien geschrieben...</translation>
    </message>
    <message>
        <source>Valdry takes only .sts files, and this holds something else.</source>
        <translation>Valdry nimmt nur .sts-Dateien, und hier ist etwas anderes dabei.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Writes volumes and outputs into many .sts sample-set files at once.</source>
        <translation>Schreibt Lautstärken und Ausgänge in viele .sts-Sample-Sets auf einmal.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Sample-set files that &quot;Do It&quot; changes, in this order, without asking for files.</source>
        <translation>Sample-Sets, die „Ausführen“ in dieser Reihenfolge ändert, ohne nach Dateien zu fragen.</translation>
    </message>
</context>
<context>
    <name>DialogTable</name>
    <message>
        <source>&amp;About Valdry...</source>
        <translation>&amp;Über Valdry...</translation>
    </message>
    <message>
        <source>About Valdry</source>
        <translation>Über Valdry</translation>
    </message>
    <message>
        <source>Valdry Version 1.0</source>
        <translation>Valdry Version 1.0</translation>
    </message>
    <message>
        <source>Free software, release %1
License: GPL-3.0-or-later</source>
        <translation>Freie Software, Release %1
Lizenz: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>Valdry: batch modifier for .sts files</source>
        <translation>Valdry: ändert viele .sts-Dateien</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Set the following properties of all selected files</source>
        <translation>Diese Werte in alle gewählten Dateien schreiben</translation>
    </message>
    <message>
        <source>Main Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>0 - 99</source>
        <translation>0 - 99</translation>
    </message>
    <message>
        <source>Ind Out Volume</source>
        <translation>Einzelpegel</translation>
    </message>
    <message>
        <source>Zone 1 indout</source>
        <translation>Zone 1 Ausg.</translation>
    </message>
    <message>
        <source>0 - 14</source>
        <translation>0 - 14</translation>
    </message>
    <message>
        <source>Zone 2 indout</source>
        <translation>Zone 2 Ausg.</translation>
    </message>
    <message>
        <source>Zone 3 indout</source>
        <translation>Zone 3 Ausg.</translation>
    </message>
    <message>
        <source>Zone 4 indout</source>
        <translation>Zone 4 Ausg.</translation>
    </message>
    <message>
        <source>Only affects KG 1</source>
        <translation>Nur für KG 1</translation>
    </message>
    <message>
        <source>Do It</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Main Ind Out</source>
        <translation>Hauptausg.</translation>
    </message>
    <message>
        <source>Main Ind Out adds +1 to all zone ind out when
activated by the sampler itself</source>
        <translation>Hauptausg. erhöht jeden Zonenausgang um 1,
wenn der Sampler ihn selbst einschaltet</translation>
    </message>
    <message>
        <source>Duplicate zone 1 -&gt; zone 2 for mono samples</source>
        <translation>Zone 1 -&gt; Zone 2 kopieren (Mono-Samples)</translation>
    </message>
</context>
<context>
    <name>jobs</name>
    <message>
        <source>Could not open one of the .sts files you specified
</source>
        <translation>Eine der angegebenen .sts-Dateien ließ sich nicht öffnen
</translation>
    </message>
    <message>
        <source>The file %1 Could not be proccessed. It has no keygroups. Operation aborted</source>
        <translation>Die Datei %1 ließ sich nicht bearbeiten. Sie hat keine Keygroups. Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>The file %1 Could not be proccessed. It is not a sample set (%2). Operation aborted</source>
        <translation>Die Datei %1 ließ sich nicht bearbeiten. Sie ist kein Sample-Set (%2). Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>Could not write the file %1. It was left as it was. Operation aborted</source>
        <translation>Die Datei %1 ließ sich nicht schreiben. Sie blieb unverändert. Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>The file %1 is in use by another program. It was left as it was. Operation aborted</source>
        <translation>Mit der Datei %1 arbeitet gerade ein anderes Programm. Sie blieb unverändert. Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>Could not write the file %1, and it could not be put back as it was. Operation aborted</source>
        <translation>Die Datei %1 ließ sich nicht schreiben und nicht wieder in ihren alten Stand bringen. Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>The changed files could not be flushed to the disk. Operation aborted</source>
        <translation>Die geänderten Dateien ließen sich nicht sicher auf die Platte bringen. Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>Cancelled after %1 of %2 files. The files before %3 were changed; it and the ones after it were left as they were</source>
        <translation>Abgebrochen nach %1 von %2 Dateien. Die Dateien vor %3 wurden geändert; sie selbst und die danach blieben unverändert</translation>
    </message>
</context>
</TS>
