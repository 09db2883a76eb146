<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>jobs</name>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>Windows or Mac path</source>
        <translation>Windows- oder Mac-Pfad</translation>
    </message>
    <message>
        <source>several candidates</source>
        <translation>mehrere Kandidaten</translation>
    </message>
    <message>
        <source>found under another folder</source>
        <translation>in anderem Ordner gefunden</translation>
    </message>
    <message>
        <source>found with another case</source>
        <translation>anders geschrieben gefunden</translation>
    </message>
    <message>
        <source>outside the set&apos;s folder</source>
        <translation>außerhalb des Set-Ordners</translation>
    </message>
    <message>
        <source>found</source>
        <translation>gefunden</translation>
    </message>
    <message>
        <source>located</source>
        <translation>selbst gefunden</translation>
    </message>
    <message>
        <source>same name</source>
        <translation>gleicher Name</translation>
    </message>
    <message>
        <source>case on disk</source>
        <translation>Schreibweise auf der Platte</translation>
    </message>
    <message>
        <source>rule %1 -&gt; %2</source>
        <translation>Regel %1 -&gt; %2</translation>
    </message>
    <message>
        <source>Relinked: %1 set</source>
        <translation>Neu verknüpft: %1 Set</translation>
    </message>
    <message>
        <source>Relinked: %1 sets</source>
        <translation>Neu verknüpft: %1 Sets</translation>
    </message>
    <message>
        <source>Still missing: %1 sample</source>
        <translation>Fehlt noch: %1 Sample</translation>
    </message>
    <message>
        <source>Still missing: %1 samples</source>
        <translation>Fehlen noch: %1 Samples</translation>
    </message>
    <message>
        <source>Left with several candidates: %1 sample</source>
        <translation>Mit mehreren Kandidaten geblieben: %1 Sample</translation>
    </message>
    <message>
        <source>Left with several candidates: %1 samples</source>
        <translation>Mit mehreren Kandidaten geblieben: %1 Samples</translation>
    </message>
    <message>
        <source>Failed: %1 set</source>
        <translation>Fehlgeschlagen: %1 Set</translation>
    </message>
    <message>
        <source>Failed: %1 sets</source>
        <translation>Fehlgeschlagen: %1 Sets</translation>
    </message>
    <message>
        <source>Cancelled after %1 of %2 sets; the ones after were left as they were</source>
        <translation>Abgebrochen nach %1 von %2 Sets; die danach wurden gelassen, wie sie waren</translation>
    </message>
    <message>
        <source>The changes could not be flushed to the disk: %1</source>
        <translation>Die Änderungen konnten nicht auf die Platte geschrieben werden: %1</translation>
    </message>
    <message>
        <source>keygroup %1 zone %2: %3 -&gt; %4</source>
        <translation>Keygroup %1 Zone %2: %3 -&gt; %4</translation>
    </message>
    <message>
        <source>%1 (%2 zone): a file of its name was found but not chosen: %3</source>
        <translation>%1 (%2 Zone): Eine Datei dieses Namens wurde gefunden, aber nicht gewählt: %3</translation>
    </message>
    <message>
        <source>%1 (%2 zones): a file of its name was found but not chosen: %3</source>
        <translation>%1 (%2 Zonen): Eine Datei dieses Namens wurde gefunden, aber nicht gewählt: %3</translation>
    </message>
    <message>
        <source>%1 (%2 zone): the file is there only as %3, and that change was not chosen</source>
        <translation>%1 (%2 Zone): Die Datei gibt es nur als %3, und diese Änderung wurde nicht gewählt</translation>
    </message>
    <message>
        <source>%1 (%2 zones): the file is there only as %3, and that change was not chosen</source>
        <translation>%1 (%2 Zonen): Die Datei gibt es nur als %3, und diese Änderung wurde nicht gewählt</translation>
    </message>
    <message>
        <source>%1 (%2 zone): a Windows or Mac path, and no file of its name lies under the folders searched</source>
        <translation>%1 (%2 Zone): ein Windows- oder Mac-Pfad, und keine Datei dieses Namens liegt unter den durchsuchten Ordnern</translation>
    </message>
    <message>
        <source>%1 (%2 zones): a Windows or Mac path, and no file of its name lies under the folders searched</source>
        <translation>%1 (%2 Zonen): ein Windows- oder Mac-Pfad, und keine Datei dieses Namens liegt unter den durchsuchten Ordnern</translation>
    </message>
    <message>
        <source>%1 (%2 zone): no file of its name lies under the folders searched</source>
        <translation>%1 (%2 Zone): Keine Datei dieses Namens liegt unter den durchsuchten Ordnern</translation>
    </message>
    <message>
        <source>%1 (%2 zones): no file of its name lies under the folders searched</source>
        <translation>%1 (%2 Zonen): Keine Datei dieses Namens liegt unter den durchsuchten Ordnern</translation>
    </message>
    <message>
        <source>%1 (%2 zone)</source>
        <translation>%1 (%2 Zone)</translation>
    </message>
    <message>
        <source>%1 (%2 zones)</source>
        <translation>%1 (%2 Zonen)</translation>
    </message>
    <message>
        <source>The set was left as it was</source>
        <translation>Das Set wurde gelassen, wie es war</translation>
    </message>
    <message>
        <source>No copy was made of the set</source>
        <translation>Vom Set wurde keine Kopie gemacht</translation>
    </message>
    <message>
        <source>Could not read the .sts file %1</source>
        <translation>Die .sts-Datei %1 konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Could not read the .sts file %1. The set was left as it was</source>
        <translation>Die .sts-Datei %1 konnte nicht gelesen werden. Das Set wurde gelassen, wie es war</translation>
    </message>
    <message>
        <source>Could not open the .sts file %1</source>
        <translation>Die .sts-Datei %1 konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The .sts file %1 is in use by another program. The set was left as it was</source>
        <translation>Die .sts-Datei %1 wird von einem anderen Programm verwendet. Das Set wurde gelassen, wie es war</translation>
    </message>
    <message>
        <source>The .sts file %1 is in use by another program. It was left as it was</source>
        <translation>Die .sts-Datei %1 wird von einem anderen Programm verwendet. Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>Could not write the .sts file %1. The set was left as it was</source>
        <translation>Die .sts-Datei %1 konnte nicht geschrieben werden. Das Set wurde gelassen, wie es war</translation>
    </message>
    <message>
        <source>Could not write the .sts file %1. It was left as it was</source>
        <translation>Die .sts-Datei %1 konnte nicht geschrieben werden. Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>Could not write the .sts file %1. It could not be put back as it was</source>
        <translation>Die .sts-Datei %1 konnte nicht geschrieben werden. Sie konnte nicht wiederhergestellt werden, wie sie war</translation>
    </message>
    <message>
        <source>Could not flush the .sts file %1 to the disk</source>
        <translation>Die .sts-Datei %1 konnte nicht auf die Platte geschrieben werden</translation>
    </message>
    <message>
        <source>The file %1 is not a sample set (%2). It was left as it was</source>
        <translation>Die Datei %1 ist kein Sample-Set (%2). Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>The file %1 is not a sample set (%2). Nothing was collected for it</source>
        <translation>Die Datei %1 ist kein Sample-Set (%2). Dafür wurde nichts gesammelt</translation>
    </message>
    <message>
        <source>The file %1 is not a sample set (%2)</source>
        <translation>Die Datei %1 ist kein Sample-Set (%2)</translation>
    </message>
    <message>
        <source>The .sts file %1 was changed after the relink that is to be undone. The set was left as it was</source>
        <translation>Die .sts-Datei %1 wurde nach der neuen Verknüpfung, die rückgängig gemacht werden soll, geändert. Das Set wurde gelassen, wie es war</translation>
    </message>
    <message>
        <source>%1: a stray CW begins keygroup %2 inside the zone entries of keygroup %3, so changing a path there would change another. %4</source>
        <translation>%1: Ein verirrtes CW beginnt Keygroup %2 innerhalb der Zoneneinträge von Keygroup %3, also würde das Ändern eines Pfads dort einen anderen ändern. %4</translation>
    </message>
    <message>
        <source>%1, keygroup %2 zone %3: it names %4 now, not %5 as when the set was read. The set was left as it was</source>
        <translation>%1, Keygroup %2 Zone %3: Sie nennt jetzt %4, nicht %5 wie beim Lesen des Sets. Das Set wurde gelassen, wie es war</translation>
    </message>
    <message>
        <source>%1, keygroup %2 zone %3: The path %4 cannot be stored there: it would form CW with the bytes beside it, or a stray CW has put the keygroup&apos;s zone list out of place. %5</source>
        <translation>%1, Keygroup %2 Zone %3: Der Pfad %4 kann dort nicht gespeichert werden: Er würde mit den Bytes daneben CW bilden, oder ein verirrtes CW hat die Zonenliste der Keygroup verschoben. %5</translation>
    </message>
    <message>
        <source>no wave</source>
        <translation>keine Wave</translation>
    </message>
    <message>
        <source>An empty path cannot be stored in a .sts file. %1</source>
        <translation>Ein leerer Pfad kann nicht in einer .sts-Datei gespeichert werden. %1</translation>
    </message>
    <message>
        <source>The path %1 is longer than %2 characters. %3</source>
        <translation>Der Pfad %1 ist länger als %2 Zeichen. %3</translation>
    </message>
    <message>
        <source>The path %1 contains CW, which a .sts file cannot store. %2</source>
        <translation>Der Pfad %1 enthält CW, was eine .sts-Datei nicht speichern kann. %2</translation>
    </message>
    <message>
        <source>The path %1 would form CW with the bytes beside it, which a .sts file cannot store. %2</source>
        <translation>Der Pfad %1 würde mit den Bytes daneben CW bilden, was eine .sts-Datei nicht speichern kann. %2</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation>sie ist größer als %1 MiB</translation>
    </message>
    <message>
        <source>it is a wave file</source>
        <translation>sie ist eine Wave-Datei</translation>
    </message>
    <message>
        <source>it has no &quot;CWDT&quot; tag</source>
        <translation>sie hat kein &quot;CWDT&quot;-Tag</translation>
    </message>
    <message>
        <source>its keygroup records run past its end</source>
        <translation>ihre Keygroup-Einträge reichen über ihr Ende hinaus</translation>
    </message>
    <message>
        <source>it does not begin with a RIFF/WAVE header</source>
        <translation>sie beginnt nicht mit einem RIFF/WAVE-Kopf</translation>
    </message>
    <message>
        <source>%1, too short for a RIFF/WAVE header</source>
        <translation>%1, zu kurz für einen RIFF/WAVE-Kopf</translation>
    </message>
    <message>
        <source>its data chunk comes before its fmt chunk</source>
        <translation>ihr data-Chunk kommt vor ihrem fmt-Chunk</translation>
    </message>
    <message>
        <source>its fmt chunk is %1 bytes long, shorter than %2</source>
        <translation>ihr fmt-Chunk ist %1 Bytes lang, kürzer als %2</translation>
    </message>
    <message>
        <source>its fmt chunk tells no channels</source>
        <translation>ihr fmt-Chunk nennt keine Kanäle</translation>
    </message>
    <message>
        <source>its fmt chunk tells a sample rate of 0</source>
        <translation>ihr fmt-Chunk nennt eine Abtastrate von 0</translation>
    </message>
    <message>
        <source>its fmt chunk tells 0 bytes a frame</source>
        <translation>ihr fmt-Chunk nennt 0 Bytes je Frame</translation>
    </message>
    <message>
        <source>its header reaches past its first %1 bytes</source>
        <translation>ihr Kopf reicht über ihre ersten %1 Bytes hinaus</translation>
    </message>
    <message>
        <source>it ends inside its header</source>
        <translation>sie endet mitten in ihrem Kopf</translation>
    </message>
    <message>
        <source>no working copy could be made</source>
        <translation>es konnte keine Arbeitskopie gemacht werden</translation>
    </message>
    <message>
        <source>the working copy failed</source>
        <translation>die Arbeitskopie schlug fehl</translation>
    </message>
    <message>
        <source>the working copy in memory failed</source>
        <translation>die Arbeitskopie im Speicher schlug fehl</translation>
    </message>
    <message>
        <source>%1 already exists. Nothing was collected for %2</source>
        <translation>%1 gibt es schon. Für %2 wurde nichts gesammelt</translation>
    </message>
    <message>
        <source>Could not read the .sts file %1. Nothing was collected for it</source>
        <translation>Die .sts-Datei %1 konnte nicht gelesen werden. Dafür wurde nichts gesammelt</translation>
    </message>
    <message>
        <source>Could not make the folder %1. Nothing was collected for %2</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden. Für %2 wurde nichts gesammelt</translation>
    </message>
    <message>
        <source>Could not make the copy of %1</source>
        <translation>Die Kopie von %1 konnte nicht gemacht werden</translation>
    </message>
    <message>
        <source>Could not copy %1 into %2. No set was made for %3</source>
        <translation>%1 konnte nicht nach %2 kopiert werden. Für %3 wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>Could not write %1. No set was made for %2</source>
        <translation>%1 konnte nicht geschrieben werden. Für %2 wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>%1, keygroup %2 zone %3: Could not read %4. No set was made for %5</source>
        <translation>%1, Keygroup %2 Zone %3: %4 konnte nicht gelesen werden. Für %5 wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>%1, keygroup %2 zone %3: %4 is not a wave file. No set was made for %5</source>
        <translation>%1, Keygroup %2 Zone %3: %4 ist keine Wave-Datei. Für %5 wurde kein Set gemacht</translation>
    </message>
    <message>
        <source>%1: %2 wave paths name no file here; the copy keeps them as they were</source>
        <translation>%1: %2 Wave-Pfade nennen hier keine Datei; die Kopie behält sie, wie sie waren</translation>
    </message>
    <message>
        <source>%1 lies outside the set&apos;s folder %2</source>
        <translation>%1 liegt außerhalb des Set-Ordners %2</translation>
    </message>
    <message>
        <source>%1 is %2 on disk, in other case: a system that tells case apart finds no file</source>
        <translation>%1 heißt auf der Platte %2, in anderer Groß-/Kleinschreibung: Ein System, das sie unterscheidet, findet keine Datei</translation>
    </message>
    <message>
        <source>%1 separates its names with \, which only Windows reads as a separator</source>
        <translation>%1 trennt seine Namen mit \, was nur Windows als Trennzeichen liest</translation>
    </message>
    <message>
        <source>%1 begins with the drive letter %2, which only Windows has</source>
        <translation>%1 beginnt mit dem Laufwerksbuchstaben %2, den nur Windows kennt</translation>
    </message>
    <message>
        <source>%1 names a network share as Windows does, which other systems do not read</source>
        <translation>%1 nennt eine Netzwerkfreigabe wie Windows, was andere Systeme nicht lesen</translation>
    </message>
    <message>
        <source>%1 lies on a Mac volume under /Volumes, which other systems do not have</source>
        <translation>%1 liegt auf einem Mac-Volume unter /Volumes, das andere Systeme nicht haben</translation>
    </message>
    <message>
        <source>%1 holds the control character 0x%2 in the name %3, which Windows cannot store</source>
        <translation>%1 enthält das Steuerzeichen 0x%2 im Namen %3, was Windows nicht speichern kann</translation>
    </message>
    <message>
        <source>%1 holds %2 in the name %3, which Windows cannot store</source>
        <translation>%1 enthält %2 im Namen %3, was Windows nicht speichern kann</translation>
    </message>
    <message>
        <source>%1 has the name %2, ending with a dot, which Windows drops from a name</source>
        <translation>%1 hat den Namen %2, der mit einem Punkt endet, den Windows aus einem Namen streicht</translation>
    </message>
    <message>
        <source>%1 has the name %2, ending with a space, which Windows drops from a name</source>
        <translation>%1 hat den Namen %2, der mit einem Leerzeichen endet, das Windows aus einem Namen streicht</translation>
    </message>
    <message>
        <source>%1 has the name %2, which Windows keeps for the device %3</source>
        <translation>%1 hat den Namen %2, den Windows dem Gerät %3 vorbehält</translation>
    </message>
    <message>
        <source>%1 makes a path of %2 characters as Windows would open it, which opens at most %3 (MAX_PATH)</source>
        <translation>%1 ergibt einen Pfad von %2 Zeichen, so wie Windows ihn öffnen würde, das höchstens %3 öffnet (MAX_PATH)</translation>
    </message>
    <message>
        <source>%1 has the file name of %2, another sample (%3, keygroup %4 zone %5): gathered into one folder, the two would clash</source>
        <translation>%1 hat den Dateinamen von %2, einem anderen Sample (%3, Keygroup %4 Zone %5): In einem Ordner gesammelt, kämen die beiden sich in die Quere</translation>
    </message>
    <message>
        <source>This set cannot be read</source>
        <translation>Dieses Set kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>This file is not a sample set (%1)</source>
        <translation>Diese Datei ist kein Sample-Set (%1)</translation>
    </message>
    <message>
        <source>no copy could be made in memory</source>
        <translation>im Speicher konnte keine Kopie gemacht werden</translation>
    </message>
    <message>
        <source>FROM is empty</source>
        <translation>VON ist leer</translation>
    </message>
    <message>
        <source>TO is empty</source>
        <translation>NACH ist leer</translation>
    </message>
    <message>
        <source>it holds a NUL byte</source>
        <translation>sie enthält ein NUL-Byte</translation>
    </message>
    <message>
        <source>TO is not an absolute path: it begins with neither / nor a drive letter</source>
        <translation>NACH ist kein absoluter Pfad: Er beginnt weder mit / noch mit einem Laufwerksbuchstaben</translation>
    </message>
    <message>
        <source>it is not UTF-8 text</source>
        <translation>sie ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>it has no tab between FROM and TO</source>
        <translation>sie hat keinen Tabulator zwischen VON und NACH</translation>
    </message>
    <message>
        <source>it has more than one tab: a rule is FROM, one tab, then TO</source>
        <translation>sie hat mehr als einen Tabulator: Eine Regel ist VON, ein Tabulator, dann NACH</translation>
    </message>
    <message>
        <source>it is not a text file, which a rules file never replaces</source>
        <translation>sie ist keine Textdatei, und eine Regeldatei ersetzt nie eine andere</translation>
    </message>
    <message>
        <source>a path holds a tab, a line feed or a carriage return</source>
        <translation>ein Pfad enthält einen Tabulator, einen Zeilenvorschub oder einen Wagenrücklauf</translation>
    </message>
    <message>
        <source>FROM would read as a comment</source>
        <translation>VON würde als Kommentar gelesen</translation>
    </message>
    <message>
        <source>a path is not UTF-8 text</source>
        <translation>ein Pfad ist kein UTF-8-Text</translation>
    </message>
    <message>
        <source>rule %1 cannot be written in a rules file: %2</source>
        <translation>Regel %1 kann nicht in eine Regeldatei geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Could not read the rules file %1</source>
        <translation>Die Regeldatei %1 konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>it is larger than %1 bytes, far more than any table of rules</source>
        <translation>sie ist größer als %1 Bytes, weit mehr als jede Regeltabelle</translation>
    </message>
    <message>
        <source>Could not save the rules file %1: %2</source>
        <translation>Die Regeldatei %1 konnte nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>The rules file %1 is in use by another program. It was left as it was</source>
        <translation>Die Regeldatei %1 wird von einem anderen Programm verwendet. Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>Could not save the rules file %1. It was left as it was</source>
        <translation>Die Regeldatei %1 konnte nicht gespeichert werden. Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>Could not save the rules file %1. It could not be put back as it was</source>
        <translation>Die Regeldatei %1 konnte nicht gespeichert werden. Sie konnte nicht wiederhergestellt werden, wie sie war</translation>
    </message>
    <message>
        <source>The plan file %1 is in use by another program. It was left as it was</source>
        <translation>Die Plandatei %1 wird von einem anderen Programm verwendet. Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>Could not save the plan file %1. It was left as it was</source>
        <translation>Die Plandatei %1 konnte nicht gespeichert werden. Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>Could not save the plan file %1. It could not be put back as it was</source>
        <translation>Die Plandatei %1 konnte nicht gespeichert werden. Sie konnte nicht wiederhergestellt werden, wie sie war</translation>
    </message>
    <message>
        <source>The report file %1 is in use by another program. It was left as it was</source>
        <translation>Die Berichtsdatei %1 wird von einem anderen Programm verwendet. Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>Could not save the report file %1. It was left as it was</source>
        <translation>Die Berichtsdatei %1 konnte nicht gespeichert werden. Sie wurde gelassen, wie sie war</translation>
    </message>
    <message>
        <source>Could not save the report file %1. It could not be put back as it was</source>
        <translation>Die Berichtsdatei %1 konnte nicht gespeichert werden. Sie konnte nicht wiederhergestellt werden, wie sie war</translation>
    </message>
    <message>
        <source>%1, keygroup %2 zone %3: %4</source>
        <translation>%1, Keygroup %2 Zone %3: %4</translation>
    </message>
    <message>
        <source>%1:%2: %3</source>
        <translation>%1:%2: %3</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>setdoctor</name>
    <message>
        <source>Set Doctor Version %1</source>
        <translation>Set Doctor Version %1</translation>
    </message>
    <message>
        <source>Free software, release %1
License: GPL-3.0-or-later</source>
        <translation>Freie Software, Ausgabe %1
Lizenz: GPL-3.0-or-later</translation>
    </message>
    <message>
        <source>&amp;About Set Doctor...</source>
        <translation>Ü&amp;ber Set Doctor...</translation>
    </message>
    <message>
        <source>About Set Doctor</source>
        <translation>Über Set Doctor</translation>
    </message>
    <message>
        <source>Finds, relinks and collects the wave samples that .sts sample sets name.</source>
        <translation>Findet die Wave-Samples, die .sts-Sample-Sets nennen, verknüpft sie neu und sammelt sie.</translation>
    </message>
    <message>
        <source>FOLDER|SET</source>
        <translation>ORDNER|SET</translation>
    </message>
    <message>
        <source>A folder to open with every set below it, or sample-set files to open.</source>
        <translation>Ein Ordner, der mit jedem Set darunter geöffnet wird, oder Sample-Set-Dateien zum Öffnen.</translation>
    </message>
</context>
<context>
    <name>setdoctor::CandidateDialog</name>
    <message>
        <source>same</source>
        <translation>gleich</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>abweichend</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>%1 ch, %2 Hz, %3 bit</source>
        <translation>%1 Kan., %2 Hz, %3 Bit</translation>
    </message>
    <message>
        <source>, %1 s</source>
        <translation>, %1 s</translation>
    </message>
    <message>
        <source>Choose a Candidate</source>
        <translation>Kandidat wählen</translation>
    </message>
    <message>
        <source>Files that may be %1, best first:</source>
        <translation>Dateien, die %1 sein können, die beste zuerst:</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>same case</source>
        <translation>gleiche Schreibweise</translation>
    </message>
    <message>
        <source>other case</source>
        <translation>andere Groß-/Kleinschreibung</translation>
    </message>
    <message>
        <source>format %1</source>
        <translation>Format %1</translation>
    </message>
    <message>
        <source>&amp;Use This File</source>
        <translation>Diese Datei &amp;verwenden</translation>
    </message>
    <message>
        <source>&amp;Listen</source>
        <translation>&amp;Anhören</translation>
    </message>
</context>
<context>
    <name>setdoctor::CollectDialog</name>
    <message>
        <source>Collect for Sharing</source>
        <translation>Zum Weitergeben sammeln</translation>
    </message>
    <message>
        <source>The ticked sets are copied into the folder and the waves they name into its samples folder; the sets themselves are not changed. A set that names a missing wave is not collected.</source>
        <translation>Die angekreuzten Sets werden in den Ordner kopiert und die Waves, die sie nennen, in dessen Sample-Ordner; die Sets selbst bleiben unverändert. Ein Set, das eine fehlende Wave nennt, wird nicht gesammelt.</translation>
    </message>
    <message>
        <source>  (names a missing wave)</source>
        <translation>  (nennt eine fehlende Wave)</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation>&amp;Ordner:</translation>
    </message>
    <message>
        <source>the folder itself, or where it will be (D:\kit)</source>
        <translation>der Ordner selbst, oder wo er sein wird (D:\kit)</translation>
    </message>
    <message>
        <source>Paths &amp;begin with:</source>
        <translation>Pfade &amp;beginnen mit:</translation>
    </message>
    <message>
        <source>Collect into</source>
        <translation>Sammeln in</translation>
    </message>
    <message>
        <source>&amp;Collect</source>
        <translation>&amp;Sammeln</translation>
    </message>
</context>
<context>
    <name>setdoctor::Count</name>
    <message>
        <source>set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>sets</source>
        <translation>Sets</translation>
    </message>
    <message>
        <source>sample</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>samples</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>zone</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>zones</source>
        <translation>Zonen</translation>
    </message>
    <message>
        <source>candidate</source>
        <translation>Kandidat</translation>
    </message>
    <message>
        <source>candidates</source>
        <translation>Kandidaten</translation>
    </message>
    <message>
        <source>change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>change found</source>
        <translation>gefundene Änderung</translation>
    </message>
    <message>
        <source>changes found</source>
        <translation>gefundene Änderungen</translation>
    </message>
    <message>
        <source>wave</source>
        <translation>Wave</translation>
    </message>
    <message>
        <source>waves</source>
        <translation>Waves</translation>
    </message>
    <message>
        <source>finding</source>
        <translation>Befund</translation>
    </message>
    <message>
        <source>findings</source>
        <translation>Befunde</translation>
    </message>
</context>
<context>
    <name>setdoctor::DoctorWindow</name>
    <message>
        <source>%1 is not there</source>
        <translation>%1 ist nicht da</translation>
    </message>
    <message>
        <source>%1 is no folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <source>Could not list the folder %1: %2</source>
        <translation>Der Ordner %1 konnte nicht aufgelistet werden: %2</translation>
    </message>
    <message>
        <source>Every status</source>
        <translation>Jeder Status</translation>
    </message>
    <message>
        <source>Needs fixing</source>
        <translation>Zu reparieren</translation>
    </message>
    <message>
        <source>Filter by sample, set or folder</source>
        <translation>Nach Sample, Set oder Ordner filtern</translation>
    </message>
    <message>
        <source>&amp;Show:</source>
        <translation>&amp;Zeigen:</translation>
    </message>
    <message>
        <source>Used by</source>
        <translation>Verwendet von</translation>
    </message>
    <message>
        <source>Stored as</source>
        <translation>Gespeichert als</translation>
    </message>
    <message>
        <source>Set / zone</source>
        <translation>Set / Zone</translation>
    </message>
    <message>
        <source>Old path</source>
        <translation>Alter Pfad</translation>
    </message>
    <message>
        <source>New path</source>
        <translation>Neuer Pfad</translation>
    </message>
    <message>
        <source>Found by</source>
        <translation>Gefunden durch</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Anwenden</translation>
    </message>
    <message>
        <source>Export &amp;CSV...</source>
        <translation>&amp;CSV exportieren...</translation>
    </message>
    <message>
        <source>Export &amp;JSON...</source>
        <translation>&amp;JSON exportieren...</translation>
    </message>
    <message>
        <source>C&amp;lear Plan</source>
        <translation>Plan &amp;leeren</translation>
    </message>
    <message>
        <source>&amp;Plan</source>
        <translation>&amp;Plan</translation>
    </message>
    <message>
        <source>From (as the sets store it)</source>
        <translation>Von (wie die Sets es speichern)</translation>
    </message>
    <message>
        <source>To (where the waves are)</source>
        <translation>Nach (wo die Waves liegen)</translation>
    </message>
    <message>
        <source>Add &amp;Rule</source>
        <translation>Regel &amp;hinzufügen</translation>
    </message>
    <message>
        <source>Remo&amp;ve Rule</source>
        <translation>Regel &amp;entfernen</translation>
    </message>
    <message>
        <source>L&amp;oad...</source>
        <translation>&amp;Laden...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Speichern...</translation>
    </message>
    <message>
        <source>Plan by R&amp;ules</source>
        <translation>Nach Re&amp;geln planen</translation>
    </message>
    <message>
        <source>R&amp;ules</source>
        <translation>&amp;Regeln</translation>
    </message>
    <message>
        <source>&amp;Add Folder...</source>
        <translation>Ordner &amp;hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Remove Folder</source>
        <translation>Ordner ent&amp;fernen</translation>
    </message>
    <message>
        <source>&amp;Search Folders</source>
        <translation>&amp;Suchordner</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Re&amp;port</source>
        <translation>&amp;Bericht</translation>
    </message>
    <message>
        <source>Finding</source>
        <translation>Befund</translation>
    </message>
    <message>
        <source>Por&amp;tability</source>
        <translation>P&amp;ortabilität</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open Sets...</source>
        <translation>&amp;Sets öffnen...</translation>
    </message>
    <message>
        <source>Open &amp;Folder...</source>
        <translation>&amp;Ordner öffnen...</translation>
    </message>
    <message>
        <source>Export Plan as &amp;CSV...</source>
        <translation>Plan als &amp;CSV exportieren...</translation>
    </message>
    <message>
        <source>Export Plan as &amp;JSON...</source>
        <translation>Plan als &amp;JSON exportieren...</translation>
    </message>
    <message>
        <source>Save &amp;Report...</source>
        <translation>&amp;Bericht speichern...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>&amp;Add Search Folder...</source>
        <translation>Such&amp;ordner hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Locate Sample...</source>
        <translation>Sample &amp;finden...</translation>
    </message>
    <message>
        <source>Choose &amp;Candidate...</source>
        <translation>&amp;Kandidat wählen...</translation>
    </message>
    <message>
        <source>Plan Samples Found by &amp;Name</source>
        <translation>&amp;Namensfunde planen</translation>
    </message>
    <message>
        <source>Plan &amp;Case Fixes</source>
        <translation>&amp;Groß-/Kleinschreibung korrigieren</translation>
    </message>
    <message>
        <source>Plan by &amp;Rules</source>
        <translation>Nach &amp;Regeln planen</translation>
    </message>
    <message>
        <source>&amp;Undo Last Apply</source>
        <translation>R&amp;ückgängig</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>&amp;Collect for Sharing...</source>
        <translation>Zum &amp;Weitergeben sammeln...</translation>
    </message>
    <message>
        <source>Check &amp;Portability</source>
        <translation>&amp;Portabilität prüfen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Set Doctor &amp;Help</source>
        <translation>&amp;Hilfe zu Set Doctor</translation>
    </message>
    <message>
        <source>%1 %2 so far</source>
        <translation>%1 bisher %2</translation>
    </message>
    <message>
        <source>Reading the sets...</source>
        <translation>Die Sets werden gelesen...</translation>
    </message>
    <message>
        <source>Cancelled: %1 read</source>
        <translation>Abgebrochen: %1 gelesen</translation>
    </message>
    <message>
        <source>Some of what was opened could not be read.</source>
        <translation>Einiges von dem, was geöffnet wurde, konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The search stopped at %1 files: the folders searched hold more. Search a smaller folder for the rest.</source>
        <translation>Die Suche hielt bei %1 Dateien an: Die durchsuchten Ordner enthalten mehr. Durchsuchen Sie für den Rest einen kleineren Ordner.</translation>
    </message>
    <message>
        <source>Some folders could not be searched.</source>
        <translation>Einige Ordner konnten nicht durchsucht werden.</translation>
    </message>
    <message>
        <source>Searching %1...</source>
        <translation>%1 wird durchsucht...</translation>
    </message>
    <message>
        <source>%1 found in the folder</source>
        <translation>%1 im Ordner gefunden</translation>
    </message>
    <message>
        <source>; the search was cancelled, and is made again with the next library or folder</source>
        <translation>; die Suche wurde abgebrochen und wird mit der nächsten Bibliothek oder dem nächsten Ordner wiederholt</translation>
    </message>
    <message>
        <source>Searching the folders again...</source>
        <translation>Die Ordner werden erneut durchsucht...</translation>
    </message>
    <message>
        <source>The search was cancelled; the folders are searched again with the next library or folder</source>
        <translation>Die Suche wurde abgebrochen; die Ordner werden mit der nächsten Bibliothek oder dem nächsten Ordner erneut durchsucht</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source> (%1 could not be read)</source>
        <translation> (%1 nicht lesbar)</translation>
    </message>
    <message>
        <source>Looked for: %1</source>
        <translation>Gesucht: %1</translation>
    </message>
    <message>
        <source>keygroup %1 zone %2</source>
        <translation>Keygroup %1 Zone %2</translation>
    </message>
    <message>
        <source>On disk: %1</source>
        <translation>Auf der Platte: %1</translation>
    </message>
    <message>
        <source>Wave files</source>
        <translation>Wave-Dateien</translation>
    </message>
    <message>
        <source>Locate %1</source>
        <translation>%1 finden</translation>
    </message>
    <message>
        <source>%1 is no file that a set can name.</source>
        <translation>%1 ist keine Datei, die ein Set nennen kann.</translation>
    </message>
    <message>
        <source>The sets name %1 already: it is there again. Open the library again to see it found.</source>
        <translation>Die Sets nennen %1 bereits: Die Datei ist wieder da. Öffnen Sie die Bibliothek erneut, um sie als gefunden zu sehen.</translation>
    </message>
    <message>
        <source>The path %1 cannot be stored in a set: it is longer than 255 bytes, or holds CW.</source>
        <translation>Der Pfad %1 kann nicht in einem Set gespeichert werden: Er ist länger als 255 Bytes oder enthält CW.</translation>
    </message>
    <message>
        <source>Planned %1; the folder rule it gives finds no other missing sample</source>
        <translation>%1 geplant; die Ordnerregel daraus findet kein anderes fehlendes Sample</translation>
    </message>
    <message>
        <source>%1 moved from
%2
to
%3

This also finds %4 of %5 other missing samples. Add the rule and plan them?</source>
        <translation>%1 ist umgezogen von
%2
nach
%3

Das findet auch %4 von %5 anderen fehlenden Samples. Die Regel hinzufügen und sie planen?</translation>
    </message>
    <message>
        <source>Add the Rule?</source>
        <translation>Regel hinzufügen?</translation>
    </message>
    <message>
        <source>Rules files</source>
        <translation>Regeldateien</translation>
    </message>
    <message>
        <source>Load Rules</source>
        <translation>Regeln laden</translation>
    </message>
    <message>
        <source>Some lines of %1 hold no rule and were passed over.</source>
        <translation>Einige Zeilen von %1 enthalten keine Regel und wurden übergangen.</translation>
    </message>
    <message>
        <source>Save Rules</source>
        <translation>Regeln speichern</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>The rules planned %1</source>
        <translation>Die Regeln haben %1 geplant</translation>
    </message>
    <message>
        <source>Some rules cannot be used.</source>
        <translation>Einige Regeln können nicht verwendet werden.</translation>
    </message>
    <message>
        <source>Planned %1 to files found by name</source>
        <translation>%1 zu nach Namen gefundenen Dateien geplant</translation>
    </message>
    <message>
        <source>Planned %1 of case</source>
        <translation>%1 der Groß-/Kleinschreibung geplant</translation>
    </message>
    <message>
        <source>%1 by name taken out of the plan: the folders searched no longer bear them out</source>
        <translation>%1 nach Namen aus dem Plan genommen: Die durchsuchten Ordner bestätigen sie nicht mehr</translation>
    </message>
    <message>
        <source>&amp;Plan (%1)</source>
        <translation>&amp;Plan (%1)</translation>
    </message>
    <message>
        <source>JSON files</source>
        <translation>JSON-Dateien</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>CSV-Dateien</translation>
    </message>
    <message>
        <source>Export Plan</source>
        <translation>Plan exportieren</translation>
    </message>
    <message>
        <source>Checking the plan...</source>
        <translation>Der Plan wird geprüft...</translation>
    </message>
    <message>
        <source>Exported the plan to %1</source>
        <translation>Plan nach %1 exportiert</translation>
    </message>
    <message>
        <source>No change of the plan is ticked.</source>
        <translation>Keine Änderung des Plans ist angekreuzt.</translation>
    </message>
    <message>
        <source>Relinking the sets...</source>
        <translation>Die Sets werden neu verknüpft...</translation>
    </message>
    <message>
        <source>Putting the paths back...</source>
        <translation>Die Pfade werden zurückgesetzt...</translation>
    </message>
    <message>
        <source>Undo of the last Apply
</source>
        <translation>Rückgängig gemacht: das letzte Anwenden
</translation>
    </message>
    <message>
        <source>Text files</source>
        <translation>Textdateien</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>Collecting the sets...</source>
        <translation>Die Sets werden gesammelt...</translation>
    </message>
    <message>
        <source>Collect into %1
</source>
        <translation>Sammeln in %1
</translation>
    </message>
    <message>
        <source>  %1 -&gt; %2 (%3)
</source>
        <translation>  %1 -&gt; %2 (%3)
</translation>
    </message>
    <message>
        <source>Collected: %1
</source>
        <translation>Gesammelt: %1
</translation>
    </message>
    <message>
        <source>Not collected, a sample missing: %1
</source>
        <translation>Nicht gesammelt, da ein Sample fehlt: %1
</translation>
    </message>
    <message>
        <source>Failed: %1
</source>
        <translation>Fehlgeschlagen: %1
</translation>
    </message>
    <message>
        <source>Cancelled; the sets after were not collected
</source>
        <translation>Abgebrochen; die Sets danach wurden nicht gesammelt
</translation>
    </message>
    <message>
        <source>The copies could not be flushed to the disk: %1
</source>
        <translation>Die Kopien konnten nicht auf die Platte geschrieben werden: %1
</translation>
    </message>
    <message>
        <source>Checking the sets...</source>
        <translation>Die Sets werden geprüft...</translation>
    </message>
    <message>
        <source>keygroup %1 zone %2 (%3)</source>
        <translation>Keygroup %1 Zone %2 (%3)</translation>
    </message>
    <message>
        <source>Por&amp;tability (%1)</source>
        <translation>P&amp;ortabilität (%1)</translation>
    </message>
    <message>
        <source>%1 in %2 of %3%4</source>
        <translation>%1 in %2 von %3%4</translation>
    </message>
    <message>
        <source>; cancelled after %1 of %2</source>
        <translation>; abgebrochen nach %1 von %2</translation>
    </message>
    <message>
        <source>sts files</source>
        <translation>sts-Dateien</translation>
    </message>
    <message>
        <source>Open Sets</source>
        <translation>Sets öffnen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Add a Folder to Search</source>
        <translation>Einen Suchordner hinzufügen</translation>
    </message>
    <message>
        <source>Set Doctor Help</source>
        <translation>Hilfe zu Set Doctor</translation>
    </message>
    <message>
        <source>Set Doctor finds the wave samples your sets name, and mends the paths that broke.

1. Open a folder of sets (File &gt; Open Folder) or some sets. Each sample is listed once, with what is the matter with it.
2. Add the folders your samples are in now (Find &gt; Add Search Folder). Missing samples found there by name are marked so.
3. Select a missing sample and locate its file (Find &gt; Locate Sample). The folder rule it gives is offered for all the other missing samples.
4. Several files of one name: pick one (Find &gt; Choose Candidate).
5. Review the plan: untick what you do not want, then Apply. Each set is changed whole or not at all. Plan &gt; Undo Last Apply puts the paths back.
6. The report tells what was relinked, what is still missing and what failed.

Tools &gt; Collect for Sharing copies sets and their samples into one folder; Tools &gt; Check Portability tells what would break on another computer.</source>
        <translation>Set Doctor findet die Wave-Samples, die Ihre Sets nennen, und repariert die Pfade, die nicht mehr stimmen.

1. Öffnen Sie einen Ordner mit Sets (Datei &gt; Ordner öffnen) oder einige Sets. Jedes Sample steht einmal in der Liste, mit dem, was ihm fehlt.
2. Fügen Sie die Ordner hinzu, in denen Ihre Samples jetzt liegen (Suchen &gt; Suchordner hinzufügen). Fehlende Samples, die dort nach Namen gefunden werden, werden so markiert.
3. Wählen Sie ein fehlendes Sample und suchen Sie seine Datei (Suchen &gt; Sample finden). Die Ordnerregel daraus wird für alle anderen fehlenden Samples angeboten.
4. Mehrere Dateien gleichen Namens: Wählen Sie eine (Suchen &gt; Kandidat wählen).
5. Prüfen Sie den Plan: Entfernen Sie die Kreuze bei dem, was Sie nicht wollen, dann Anwenden. Jedes Set wird ganz oder gar nicht geändert. Plan &gt; Rückgängig setzt die Pfade zurück.
6. Der Bericht sagt, was neu verknüpft wurde, was noch fehlt und was fehlschlug.

Werkzeuge &gt; Zum Weitergeben sammeln kopiert Sets und ihre Samples in einen Ordner; Werkzeuge &gt; Portabilität prüfen sagt, was auf einem anderen Computer nicht mehr ginge.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Hauptleiste</translation>
    </message>
</context>
<context>
    <name>setdoctor::SampleModel</name>
    <message>
        <source>, named by a Windows or Mac path</source>
        <translation>, genannt mit einem Windows- oder Mac-Pfad</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Zones</source>
        <translation>Zonen</translation>
    </message>
    <message>
        <source>Sets</source>
        <translation>Sets</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
</context>
</TS>
