<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>BatchProgress</name>
    <message>
        <source>%v of %m</source>
        <translation>%v von %m</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the release and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>Usage: %1 [options] %2</source>
        <translation>Aufruf: %1 [Optionen] %2</translation>
    </message>
    <message>
        <source>%1: %2
Try &apos;%1 --help&apos;.
</source>
        <translation>%1: %2
Mehr mit &apos;%1 --help&apos;.
</translation>
    </message>
    <message>
        <source>%1: takes one %2, not %3
Try &apos;%1 --help&apos;.
</source>
        <translation>%1: nimmt eine %2, nicht %3
Mehr mit &apos;%1 --help&apos;.
</translation>
    </message>
</context>
<context>
    <name>DialogTable</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>IntegerFields</name>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte eine ganze Zahl eingeben.</translation>
    </message>
    <message>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>Bitte eine ganze Zahl von %1 bis %2 eingeben.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is switched off, so its field is read-only: switch it on to correct the value.</source>
        <translation>„%1“ ist ausgeschaltet, sein Feld ist daher schreibgeschützt: Zum Korrigieren des Werts bitte einschalten.</translation>
    </message>
</context>
<context>
    <name>Modal</name>
    <message>
        <source>Do not show further messages for this run</source>
        <translation>Keine weiteren Meldungen zu diesem Durchlauf zeigen</translation>
    </message>
</context>
<context>
    <name>jobs</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation>sie ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is a named pipe, not a regular file</source>
        <translation>sie ist eine benannte Pipe, keine normale Datei</translation>
    </message>
    <message>
        <source>it is a socket, not a regular file</source>
        <translation>sie ist ein Socket, keine normale Datei</translation>
    </message>
    <message>
        <source>it is a device, not a regular file</source>
        <translation>sie ist ein Gerät, keine normale Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine normale Datei</translation>
    </message>
    <message>
        <source>it is in use by another program</source>
        <translation>ein anderes Programm arbeitet gerade mit ihr</translation>
    </message>
    <message>
        <source>it is a link to a file that does not exist</source>
        <translation>sie ist eine Verknüpfung auf eine Datei, die es nicht gibt</translation>
    </message>
    <message>
        <source>it is read-only</source>
        <translation>sie ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the path holds a NUL byte</source>
        <translation>der Pfad enthält ein NUL-Byte</translation>
    </message>
    <message>
        <source>it has %1 names (hard links), which replacing it would split</source>
        <translation>sie hat %1 Namen (harte Links), die ein Ersetzen trennen würde</translation>
    </message>
    <message>
        <source>the file beside it, %1, is not a regular file</source>
        <translation>die Datei daneben, %1, ist keine normale Datei</translation>
    </message>
    <message>
        <source>%1 could not be kept on a new file (%2)</source>
        <translation>%1 ließ sich nicht auf eine neue Datei übertragen (%2)</translation>
    </message>
    <message>
        <source>its owner and group</source>
        <translation>ihr Eigentümer und ihre Gruppe</translation>
    </message>
    <message>
        <source>its mode</source>
        <translation>ihre Zugriffsrechte</translation>
    </message>
    <message>
        <source>its extended attribute %1</source>
        <translation>ihr erweitertes Attribut %1</translation>
    </message>
    <message>
        <source>its file flags</source>
        <translation>ihre Dateiflags</translation>
    </message>
    <message>
        <source>its attributes</source>
        <translation>ihre Attribute</translation>
    </message>
    <message>
        <source>no file can be made in the folder %1 (%2)</source>
        <translation>im Ordner %1 lässt sich keine Datei anlegen (%2)</translation>
    </message>
    <message>
        <source>it is %1 bytes, far larger than any sample set</source>
        <translation>sie hat %1 Bytes, weit mehr als jedes Sample-Set</translation>
    </message>
    <message>
        <source>it is %1 bytes, far more than any sample set</source>
        <translation>sie hat %1 Bytes, weit mehr als jedes Sample-Set</translation>
    </message>
    <message>
        <source>it is %1 bytes long</source>
        <translation>sie ist nur %1 Bytes lang</translation>
    </message>
    <message>
        <source>the disk could not be flushed before it (%1)</source>
        <translation>die Platte ließ sich vorher nicht auf den Stand bringen (%1)</translation>
    </message>
    <message>
        <source>the working copy in memory failed</source>
        <translation>die Arbeitskopie im Speicher ist gescheitert</translation>
    </message>
    <message>
        <source>no working copy could be made</source>
        <translation>es ließ sich keine Arbeitskopie anlegen</translation>
    </message>
    <message>
        <source>%1 is a link, and nothing is written through one</source>
        <translation>%1 ist eine Verknüpfung, und durch eine Verknüpfung wird nie geschrieben</translation>
    </message>
    <message>
        <source>it is not a sample set (%1)</source>
        <translation>sie ist kein Sample-Set (%1)</translation>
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
        <translation>ihr fehlt die Kennung „CWDT“</translation>
    </message>
    <message>
        <source>its keygroup records run past its end</source>
        <translation>ihre Keygroup-Einträge reichen über ihr Ende hinaus</translation>
    </message>
</context>
</TS>
