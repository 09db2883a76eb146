<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CCorvaneDoc</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>it is a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corvane makes new sets from wave files and does not open sets: drop .wav files here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only wave files (.wav) can be dropped here: Corvane makes a new set from each</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new set made from these waves would replace each set already there:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace them? No makes only the sets that are not there yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The directory Corvane was started in could not be read, so no template file can be found there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no template file %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make the sets from the example template that came with Corvane, %1? It is then remembered, as if chosen with File &gt; Choose Template.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Templates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The template must be named %1, so %2 cannot be used. The template was not changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open the template file %1. The template was not changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New sets are copied from the template %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &gt; Choose Template... chooses another one, such as the example template %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File &gt; Choose Template... chooses another one</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>corvane</name>
    <message>
        <source>corvane: opens one document, not %1
Try &apos;corvane --help&apos;.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the template the new sets are copied from
Choose Template</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose &amp;Template...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
